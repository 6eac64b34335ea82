#pragma once
// The content system's process-wide configuration: where shipped and downloaded content
// lies, the content server's addresses, the channel and the switches, the path builders,
// the shipped/downloaded predicates, and the catalogue lookups. Main thread only.
//
// Settings start from the engine's application facts on first use; reset() starts them
// again (tests, a new device shape).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/catalogue/ManifestRecords.h"
#include "content/config/ContentTypes.h"

namespace content {

class Versions;
class PackageAssets;
struct Version;
class UpdateInfoRequest;
class VersionsRequest;
class DownloadSizeRequest;
struct UpdateInfo;
enum class EPackType : int32_t;

class Assets {
public:
    static constexpr std::string_view Bundles = "Bundles";

    static const std::string& updateInfoURL();
    static void setUpdateInfoURL(std::string url);
    static const std::string& downloadURL();
    static void setDownloadURL(std::string url);
    // Development: addresses are plain file paths, no catalogue is consulted.
    static bool simulationMode();
    static void setSimulationMode(bool on);
    // Every bundle counts as shipped; nothing is fetched from the server.
    static bool OfflineMode();
    static void setOfflineMode(bool on);
    static const std::shared_ptr<Versions>& versions();
    static void setVersions(std::shared_ptr<Versions> versions);
    static const std::shared_ptr<PackageAssets>& packageAssets();
    static void setPackageAssets(std::shared_ptr<PackageAssets> packageAssets);
    static const std::string& packageDataPath();
    static void setPackageDataPath(std::string path);
    static const std::string& downloadDataPath();
    static void setDownloadDataPath(std::string path);
    static const std::string& protocol();
    static Platform platform();
    static void setPlatform(Platform platform);
    static const std::string& channel();
    static void setChannel(std::string channel);
    static bool hotUpdate();
    static void setHotUpdate(bool on);
    // Bundle files carry a 235-byte prefix ahead of the bundle data.
    static bool encry();
    static void setEncry(bool on);

    // Plain concatenation with "/", no normalization: the names come from catalogue records,
    // which refuse unsafe file names when they load.
    static std::string getPackageDataPath(std::string_view filename);
    static std::string getDownloadDataPath(std::string_view filename);
    static std::string getDownloadURL(std::string_view filename);
    // Creates the file's parent directory under the temporary cache.
    static std::string getTemporaryCachePath(std::string_view filename);

    static bool isPackageAsset(std::string_view hash);
    // A file of the record's size in the download directory; the content is not hashed.
    static bool isDownLoadedAsset(const ManifestBundle& bundle);
    static bool isDownLoadedAsset(const Version& version);

    // A miss logs the error line "not find:" + the address or label.
    static bool tryGetAsset(std::string_view path, AssetRef& manifestAsset);
    static bool tryGetAssets(std::string_view label, AssetListRef& list);

    // The start-up update's requests, each made and already sent to the scheduler (defined
    // beside the requests, in content/update and content/batch).
    static std::shared_ptr<UpdateInfoRequest> getUpdateInfoAsync();
    static std::shared_ptr<VersionsRequest> getVersionsAsync(const UpdateInfo& updateInfo);
    static std::shared_ptr<DownloadSizeRequest> getDownloadSizeAsync(std::shared_ptr<Versions> versions);
    static std::shared_ptr<DownloadSizeRequest> getDownloadSizeAsync(std::shared_ptr<Versions> versions, EPackType packType);

    static void reset();
};

}  // namespace content
