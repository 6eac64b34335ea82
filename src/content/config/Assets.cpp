/*
 * Holds one Settings object and answers from it where content lies, whether a file is already on
 * the device, and which assets an address or label stands for. The static accessors and path
 * builders reach that object through settings(), which creates it on first use. Lookups then split
 * on simulationMode: either the address is resolved to a real file below simulationRoot, or the
 * search is passed to the current Versions list. The owner behind settings() is filled by
 * parts::assets().
 */
#include "content/config/Assets.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "content/ContentParts.h"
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
    std::string simulationRoot;
    Assets::LabelMembers simulationLabels;
    bool offlineMode = false;
    // Starts as an empty list and not as null, so a lookup before setVersions() is an ordinary
    // miss.
    std::shared_ptr<Versions> versions = std::make_shared<Versions>();
    std::shared_ptr<PackageAssets> packageAssets = std::make_shared<PackageAssets>();
    // Read from the engine when Settings is built; a later change of the engine's paths shows up
    // only after reset().
    std::string packageDataPath = engine::Application::streamingAssetsPath() + "/" + std::string(Assets::Bundles);
    std::string downloadDataPath = engine::Application::persistentDataPath() + "/" + std::string(Assets::Bundles);
    std::string protocol = Utility::getProtocol();
    Platform platform = Utility::getPlatform();
    std::string channel;
    bool hotUpdate = true;
    bool encry = false;
};

// Made on first use, so that the paths are those the device has set by then.
struct AssetsState {
    std::optional<Settings> settings;
};

// Constant initialization keeps this independent of the order in which other globals start; the
// strings and engine calls wait for settings().
constinit engine::Owned<AssetsState> owned{"the content settings", "content::ContentRuntime"};

Settings& settings() {
    auto& s = owned.current().settings;
    if (!s) s.emplace();
    return *s;
}

// The extra 2 is for the two slashes. An empty middle part leaves "a//c", which POSIX resolves
// like "a/c".
std::string join(std::string_view a, std::string_view b, std::string_view c) {
    std::string path;
    path.reserve(a.size() + b.size() + c.size() + 2);
    path.append(a).append("/").append(b).append("/").append(c);
    return path;
}

// The error_code overloads report a missing or unreadable file as false instead of throwing.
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

// A regular file below `root` (links followed) named by a relative path without "..".
std::string fileBelow(const std::string& root, std::string_view address) {
    namespace fs = std::filesystem;
    fs::path relative(address);
    // An empty root is refused because the joined path would otherwise resolve against the working
    // directory.
    if (root.empty() || relative.empty() || relative.is_absolute() || relative.has_root_name()) return {};
    // Refuses ".." wherever it stands, so even "a/../b", which would stay inside, gives no file.
    for (const auto& part : relative)
        if (part == "..") return {};
    std::error_code ec;
    fs::path file = fs::path(root) / relative;
    if (!fs::is_regular_file(file, ec)) return {};
    // Both sides are made canonical so that links are resolved before the comparison; a link below
    // the root may point outside it.
    fs::path base = fs::canonical(root, ec);
    fs::path target = ec ? fs::path() : fs::canonical(file, ec);
    if (ec) return {};
    // Compares whole path components, not characters: "/data/root2/x" is not below "/data/root",
    // although the text begins the same.
    auto [rootEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return rootEnd == base.end() ? file.string() : std::string();
}

// Label members that only name their addresses, the list owning them.
AssetListRef simulatedMembers(const std::vector<std::string>& paths) {
    struct Members {
        std::vector<ManifestAsset> assets;
        AssetList list;
    };
    auto members = std::make_shared<Members>();
    // Sized once before any address is taken, since a later reallocation would leave the list's
    // pointers dangling.
    members->assets.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        members->assets[i].path = paths[i];
        members->assets[i].addressMode = EAddressMode::LoadByPath;
        members->list.push_back(&members->assets[i]);
    }
    // The aliasing constructor points at the list but shares ownership of Members, so the assets
    // live as long as the caller holds the list.
    return AssetListRef(members, &members->list);
}

}  // namespace

engine::OwnedPart parts::assets() { return owned.create(); }

// The getters that return references point into the live Settings: a setter changes what the
// reference shows, and reset() destroys its target. Copy the value to keep it across either.
const std::string& Assets::updateInfoURL() { return settings().updateInfoURL; }
void Assets::setUpdateInfoURL(std::string url) { settings().updateInfoURL = std::move(url); }
const std::string& Assets::downloadURL() { return settings().downloadURL; }
void Assets::setDownloadURL(std::string url) { settings().downloadURL = std::move(url); }
bool Assets::simulationMode() { return settings().simulationMode; }
void Assets::setSimulationMode(bool on) { settings().simulationMode = on; }
const std::string& Assets::simulationRoot() { return settings().simulationRoot; }
void Assets::setSimulationRoot(std::string root) { settings().simulationRoot = std::move(root); }
// A mutable reference, so the rule is installed by assignment; reset() drops it.
Assets::LabelMembers& Assets::simulationLabels() { return settings().simulationLabels; }

std::string Assets::simulationFile(std::string_view address) {
    std::string file = fileBelow(settings().simulationRoot, address);
    // The address as written has priority. Only on a miss are the 6 characters of ".bytes" cut:
    // "hit.ogg.bytes" then tries "hit.ogg", and "main.bytes" tries "main.lua".
    if (file.empty() && address.ends_with(".bytes")) {
        std::string source(address.substr(0, address.size() - 6));
        // UI package descriptions and Ogg or FLAC sounds are packed at their source + ".bytes".
        if (source.ends_with(".ui") || source.ends_with(".ogg") || source.ends_with(".flac"))
            file = fileBelow(settings().simulationRoot, source);
        else
            file = fileBelow(settings().simulationRoot, source.append(".lua"));
    }
    return file;
}

bool Assets::OfflineMode() { return settings().offlineMode; }
void Assets::setOfflineMode(bool on) { settings().offlineMode = on; }
const std::shared_ptr<Versions>& Assets::versions() { return settings().versions; }
// Null is accepted here; the lookups test for it and report a miss.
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

// With data path "/app/Bundles", channel "beta" and file "a.json" the result is
// "/app/Bundles/beta/a.json".
std::string Assets::getPackageDataPath(std::string_view filename) {
    return join(settings().packageDataPath, settings().channel, filename);
}

std::string Assets::getDownloadDataPath(std::string_view filename) {
    return join(settings().downloadDataPath, settings().channel, filename);
}

// Unlike the two data paths, the address does not include the channel.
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

// Offline mode answers before the shipped list is consulted, so that list may be null then.
bool Assets::isPackageAsset(std::string_view hash) {
    if (settings().offlineMode) return true;
    const auto& package = settings().packageAssets;
    return package && package->contains(hash);
}

// Comparing the length catches an interrupted download cheaply: 400 bytes on disk for a 1000-byte
// bundle count as not downloaded.
bool Assets::isDownLoadedAsset(const ManifestBundle& bundle) {
    return hasFileOfSize(getDownloadDataPath(bundle.file), bundle.size);
}

// Covers the manifest file alone, not the bundles it lists.
bool Assets::isDownLoadedAsset(const Version& version) {
    return hasFileOfSize(getDownloadDataPath(version.file), version.size);
}

bool Assets::tryGetAsset(std::string_view path, AssetRef& manifestAsset) {
    return tryGetAsset(HashedPath(path), manifestAsset);
}

bool Assets::tryGetAsset(const HashedPath& path, AssetRef& manifestAsset) {
    // Cleared first because simulation mode can return true without setting an asset; callers must
    // not take true to mean non-null there.
    manifestAsset.reset();
    bool found = settings().simulationMode ? !simulationFile(path.text).empty()
                                           : settings().versions && settings().versions->tryGetAsset(path, manifestAsset);
    if (!found) reportMiss(path.text);
    return found;
}

bool Assets::tryGetAssets(std::string_view label, AssetListRef& list) {
    list.reset();
    bool found = false;
    if (settings().simulationMode) {
        std::vector<std::string> members;
        // A label that names a file is its own single member; the installed rule is asked only
        // when there is no such file.
        if (!simulationFile(label).empty()) members.emplace_back(label);
        else if (settings().simulationLabels) members = settings().simulationLabels(label);
        // A rule that returns no members counts as a miss and is logged like one.
        found = !members.empty();
        if (found) list = simulatedMembers(members);
    } else {
        found = settings().versions && settings().versions->tryGetAssets(label, list);
    }
    if (!found) reportMiss(label);
    return found;
}

// Builds the new Settings at once, not on next use, so the engine's paths must already be set.
void Assets::reset() { owned.current().settings.emplace(); }

}  // namespace content
