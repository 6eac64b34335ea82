// Catalogue parsers under hostile bytes. The first byte picks the record ('0'..'6'), the rest
// is the file. Whatever parses must keep its promises: it writes back to text that parses to
// the same text, every position it holds is inside its arrays, every file name it would
// join to a directory is safe, every manifest size is within its limit, and every
// addressable asset is found by its own path.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/catalogue/LabelAssets.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "content/config/AppVersion.h"
#include "content/config/LauncherParam.h"
#include "content/config/SafeFileName.h"
#include "content/config/Utility.h"
#include "engine/log/Log.h"

namespace {

using namespace content;

void require(bool condition) {
    if (!condition) std::abort();
}

void check(Manifest& manifest) {
    for (const ManifestBundle& bundle : manifest.manifestBundles()) {
        require(isSafeFileName(bundle.file));
        require(manifest.dependenciesOf(bundle).size() == bundle.depends.size());
    }
    for (const ManifestAsset& asset : manifest.ManifestAssets()) {
        require(asset.manifest == &manifest);
        require(manifest.bundleOf(asset) != nullptr);
        require(manifest.referencedPathsOf(asset).size() == asset.depends.size());
        bool addressable = asset.addressMode == EAddressMode::LoadByPath || asset.addressMode == EAddressMode::LoadByName;
        if (!addressable) continue;
        AssetRef found;
        require(manifest.tryGetAsset(asset.path, found) && found->path == asset.path);
        AssetListRef list;
        if (!asset.label.empty()) {
            require(manifest.tryGetAssets(asset.label, list));
            referencedPathsOfLabel(*list);
        }
    }
}

void check(Versions& versions) {
    for (const auto& version : versions.versions()) require(isSafeFileName(version->file) && version->size <= Version::maxSize);
    AssetRef asset;
    versions.tryGetAsset("Assets/a.prefab", asset);
    versions.getFilename();
}

void check(PackageAssets& package) {
    require(isSafeChannel(package.channel));
    for (const auto& hash : package.data()) require(package.contains(hash));
}

void check(LabelAssets& labels) {
    for (const ManifestAsset& asset : labels.assets()) {
        AssetListRef list;
        require(labels.tryGetAssets(asset.label, list));
    }
}

void check(UpdateInfo& info) { require(info.file.empty() || isSafeFileName(info.file)); }
void check(LauncherParam& param) { require(isSafeChannel(param.channel)); }
void check(AppVersion&) {}

template <class T>
void exercise(std::string_view text) {
    auto record = Utility::loadFromJson<T>(text);
    if (!record) return;
    check(*record);
    std::string once = json::toJson(*record);
    auto again = Utility::loadFromJson<T>(once);
    require(again != nullptr);
    require(json::toJson(*again) == once);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setSink([](engine::LogSeverity, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch ((data[0] + 1) % 7) {  // '0' → 0 … '6' → 6
        case 0: exercise<Manifest>(text); break;
        case 1: exercise<Versions>(text); break;
        case 2: exercise<PackageAssets>(text); break;
        case 3: exercise<UpdateInfo>(text); break;
        case 4: exercise<LabelAssets>(text); break;
        case 5: exercise<LauncherParam>(text); break;
        case 6: exercise<AppVersion>(text); break;
    }
    return 0;
}
