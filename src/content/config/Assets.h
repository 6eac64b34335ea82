#pragma once
// The content system's configuration, kept by content::ContentRuntime: where shipped and
// downloaded content lies, the content server's addresses, the channel and the switches, the
// path builders, the shipped/downloaded predicates, and the catalogue lookups. Main thread only.
//
// Settings start from the engine's application facts on first use; reset() starts them
// again (tests, a new device shape).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/catalogue/KeyedHash.h"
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
    // Simulation mode: the folder whose files the addresses name (set by the host).
    static const std::string& simulationRoot();
    static void setSimulationRoot(std::string root);
    // The file an address names below the simulation root (a ".bytes" script address falls
    // back to the ".lua" beside it); empty when there is none or the address would leave
    // the root: "..", an absolute path, a link to outside.
    static std::string simulationFile(std::string_view address);
    // Simulation mode's members of a label that names no file (the source tree's own label
    // rules, a folder's files); installed by the resource layer, none by default.
    using LabelMembers = std::function<std::vector<std::string>(std::string_view label)>;
    static LabelMembers& simulationLabels();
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

    // A miss logs the error line "not find:" + the address or label. In simulation mode an
    // address is found when simulationFile() names a file (no manifest asset), and a label
    // gives manifest assets that carry only the member addresses.
    static bool tryGetAsset(std::string_view path, AssetRef& manifestAsset);
    // The same for a path whose keyed hash the caller already has.
    static bool tryGetAsset(const HashedPath& path, AssetRef& manifestAsset);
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
