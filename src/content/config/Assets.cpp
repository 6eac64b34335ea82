#include "content/config/Assets.h"

#include <filesystem>

#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/Version.h"
#include "content/catalogue/Versions.h"
#include "content/config/ContentLog.h"
#include "content/config/Utility.h"
#include "engine/app/Application.h"

namespace content {
namespace {

// Member order is the order of the settings' initialization.
struct Settings {
    std::string updateInfoURL;
    std::string downloadURL;
    bool simulationMode = false;
    bool offlineMode = false;
    std::shared_ptr<Versions> versions = std::make_shared<Versions>();
    std::shared_ptr<PackageAssets> packageAssets = std::make_shared<PackageAssets>();
    std::string packageDataPath = engine::Application::streamingAssetsPath() + "/" + std::string(Assets::Bundles);
    std::string downloadDataPath = engine::Application::persistentDataPath() + "/" + std::string(Assets::Bundles);
    std::string protocol = Utility::getProtocol();
    Platform platform = Utility::getPlatform();
    std::string channel;
    bool hotUpdate = true;
    bool encry = false;
};

std::unique_ptr<Settings>& slot() {
    static std::unique_ptr<Settings> settings;
    return settings;
}

Settings& settings() {
    auto& s = slot();
    if (!s) s = std::make_unique<Settings>();
    return *s;
}

std::string join(std::string_view a, std::string_view b, std::string_view c) {
    std::string path;
    path.reserve(a.size() + b.size() + c.size() + 2);
    path.append(a).append("/").append(b).append("/").append(c);
    return path;
}

bool hasFileOfSize(const std::string& path, uint64_t size) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::is_regular_file(status)) return false;
    auto length = std::filesystem::file_size(path, ec);
    return !ec && length == size;
}

void reportMiss(std::string_view what) {
    std::string line = "not find:";
    line.append(what);
    contentLog(engine::LogSeverity::Error, line);
}

bool fileExists(std::string_view path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

}  // namespace

const std::string& Assets::updateInfoURL() { return settings().updateInfoURL; }
void Assets::setUpdateInfoURL(std::string url) { settings().updateInfoURL = std::move(url); }
const std::string& Assets::downloadURL() { return settings().downloadURL; }
void Assets::setDownloadURL(std::string url) { settings().downloadURL = std::move(url); }
bool Assets::simulationMode() { return settings().simulationMode; }
void Assets::setSimulationMode(bool on) { settings().simulationMode = on; }
bool Assets::OfflineMode() { return settings().offlineMode; }
void Assets::setOfflineMode(bool on) { settings().offlineMode = on; }
const std::shared_ptr<Versions>& Assets::versions() { return settings().versions; }
void Assets::setVersions(std::shared_ptr<Versions> versions) { settings().versions = std::move(versions); }
const std::shared_ptr<PackageAssets>& Assets::packageAssets() { return settings().packageAssets; }
void Assets::setPackageAssets(std::shared_ptr<PackageAssets> packageAssets) {
    settings().packageAssets = std::move(packageAssets);
}
const std::string& Assets::packageDataPath() { return settings().packageDataPath; }
void Assets::setPackageDataPath(std::string path) { settings().packageDataPath = std::move(path); }
const std::string& Assets::downloadDataPath() { return settings().downloadDataPath; }
void Assets::setDownloadDataPath(std::string path) { settings().downloadDataPath = std::move(path); }
const std::string& Assets::protocol() { return settings().protocol; }
Platform Assets::platform() { return settings().platform; }
void Assets::setPlatform(Platform platform) { settings().platform = platform; }
const std::string& Assets::channel() { return settings().channel; }
void Assets::setChannel(std::string channel) { settings().channel = std::move(channel); }
bool Assets::hotUpdate() { return settings().hotUpdate; }
void Assets::setHotUpdate(bool on) { settings().hotUpdate = on; }
bool Assets::encry() { return settings().encry; }
void Assets::setEncry(bool on) { settings().encry = on; }

std::string Assets::getPackageDataPath(std::string_view filename) {
    return join(settings().packageDataPath, settings().channel, filename);
}

std::string Assets::getDownloadDataPath(std::string_view filename) {
    return join(settings().downloadDataPath, settings().channel, filename);
}

std::string Assets::getDownloadURL(std::string_view filename) {
    std::string url = settings().downloadURL;
    url.append("/").append(filename);
    return url;
}

std::string Assets::getTemporaryCachePath(std::string_view filename) {
    std::string path = engine::Application::temporaryCachePath();
    path.append("/").append(filename);
    Utility::defaultDirectonry(path);
    return path;
}

bool Assets::isPackageAsset(std::string_view hash) {
    if (settings().offlineMode) return true;
    const auto& package = settings().packageAssets;
    return package && package->contains(hash);
}

bool Assets::isDownLoadedAsset(const ManifestBundle& bundle) {
    return hasFileOfSize(getDownloadDataPath(bundle.file), bundle.size);
}

bool Assets::isDownLoadedAsset(const Version& version) {
    return hasFileOfSize(getDownloadDataPath(version.file), version.size);
}

bool Assets::tryGetAsset(std::string_view path, AssetRef& manifestAsset) {
    manifestAsset.reset();
    bool found = settings().simulationMode ? fileExists(path)
                                           : settings().versions && settings().versions->tryGetAsset(path, manifestAsset);
    if (!found) reportMiss(path);
    return found;
}

bool Assets::tryGetAssets(std::string_view label, AssetListRef& list) {
    list.reset();
    bool found = settings().simulationMode ? fileExists(label)
                                           : settings().versions && settings().versions->tryGetAssets(label, list);
    if (!found) reportMiss(label);
    return found;
}

void Assets::reset() { slot() = std::make_unique<Settings>(); }

}  // namespace content
