/*
 * Holds one group's bundles and assets and answers lookups by address and label. Content arrives
 * either through deserialization, which validates positions and then builds the indexes, or
 * through the add calls, which index as they go without validating. Lookups return pointers into
 * the arrays that share ownership of the manifest, so the arrays must stay unchanged once
 * references are out.
 */
#include "content/catalogue/Manifest.h"

#include <fmt/format.h>

#include "content/config/SafeFileName.h"

namespace content {
namespace {

// With size 3, positions 0 to 2 pass, while -1 and 3 fail.
bool inRange(int32_t position, size_t size) { return position >= 0 && static_cast<size_t>(position) < size; }

}  // namespace

const json::RecordSchema& Manifest::jsonSchema() {
    static const json::RecordSchema schema{"Manifest",
                                           {
                                               json::field<&Manifest::bundles_>("manifestBundles"),
                                               json::field<&Manifest::assets_>("ManifestAssets"),
                                           }};
    return schema;
}

void Manifest::addBundle(ManifestBundle bundle) { bundles_.push_back(std::move(bundle)); }

void Manifest::addAsset(ManifestAsset asset) {
    // Must be read before the push, which changes both size and capacity.
    bool moves = assets_.size() == assets_.capacity();
    asset.manifest = this;
    assets_.push_back(std::move(asset));
    // The label lists point into the array; growing it moves every asset.
    if (moves) {
        // The new asset is already in the array, so the rebuild indexes it too.
        rebuildIndexes();
    } else {
        index(static_cast<uint32_t>(assets_.size() - 1));
    }
}

void Manifest::index(uint32_t position) {
    const ManifestAsset& asset = assets_[position];
    if (asset.addressMode != EAddressMode::LoadByPath && asset.addressMode != EAddressMode::LoadByName) return;
    // When two assets share a path, the later one wins here, while both stay in their label lists.
    byPath_.insert(position, assets_);
    // Unlabelled assets get no list, so looking up an empty label finds nothing.
    if (!asset.label.empty()) {
        auto it = byLabel_.find(std::string_view(asset.label));
        if (it == byLabel_.end()) it = byLabel_.emplace(asset.label, AssetList{}).first;
        it->second.push_back(&asset);
    }
}

void Manifest::rebuildIndexes() {
    byPath_.clear();
    byLabel_.clear();
    // Sizing for every asset up front avoids repeated rehashing during the loop.
    byPath_.reserve(assets_.size());
    for (size_t i = 0; i < assets_.size(); ++i) index(static_cast<uint32_t>(i));
}

bool Manifest::tryGetAsset(std::string_view path, AssetRef& manifestAsset) const {
    return tryGetAsset(HashedPath(path), manifestAsset);
}

bool Manifest::tryGetAsset(const HashedPath& path, AssetRef& manifestAsset) const {
    uint32_t position = byPath_.find(path, assets_);
    if (position == AssetPathIndex::npos) {
        manifestAsset.reset();
        return false;
    }
    // The pointer is to the asset, the ownership is the manifest's. If no shared pointer owns the
    // manifest, the owner is null and the caller must keep the manifest alive.
    manifestAsset = AssetRef(owner(), &assets_[position]);
    return true;
}

bool Manifest::tryGetAssets(std::string_view label, AssetListRef& list) const {
    auto it = byLabel_.find(label);
    if (it == byLabel_.end()) {
        list.reset();
        return false;
    }
    list = AssetListRef(owner(), &it->second);
    return true;
}

// References handed out earlier keep the manifest alive but not its array elements, so none may be
// in use when this runs.
void Manifest::clear() {
    bundles_.clear();
    assets_.clear();
    byPath_.clear();
    byLabel_.clear();
}

const ManifestBundle* Manifest::bundleOf(const ManifestAsset& asset) const {
    // The range check matters for manifests filled through the add calls, which accept any index;
    // the result is then null.
    return inRange(asset.bundleIndex, bundles_.size()) ? &bundles_[static_cast<size_t>(asset.bundleIndex)] : nullptr;
}

// Out-of-range positions are skipped, so the result can be shorter than the depends list. The
// pointers go stale if the bundle array grows.
std::vector<const ManifestBundle*> Manifest::dependenciesOf(const ManifestBundle& bundle) const {
    std::vector<const ManifestBundle*> result;
    result.reserve(bundle.depends.size());
    for (int32_t position : bundle.depends)
        if (inRange(position, bundles_.size())) result.push_back(&bundles_[static_cast<size_t>(position)]);
    return result;
}

// Returns copies of the paths, which stay usable independently of the manifest.
std::vector<std::string> Manifest::referencedPathsOf(const ManifestAsset& asset) const {
    std::vector<std::string> result;
    result.reserve(asset.depends.size());
    for (int32_t position : asset.depends)
        if (inRange(position, assets_.size())) result.push_back(assets_[static_cast<size_t>(position)].path);
    return result;
}

// Repeats are kept: for a list of A and B where A references B, the result is A, B, B.
std::vector<std::string> referencedPathsOfLabel(const AssetList& list) {
    std::vector<std::string> result;
    for (const ManifestAsset* asset : list) result.push_back(asset->path);
    for (const ManifestAsset* asset : list) {
        // An asset that was never attached to a manifest contributes only its own path, as its
        // positions have no array to refer to.
        if (!asset->manifest) continue;
        for (auto& path : asset->manifest->referencedPathsOf(*asset)) result.push_back(std::move(path));
    }
    return result;
}

// Stops at the first problem and describes it in the error text; the manifest itself is not
// changed.
bool Manifest::validate(std::string& error) const {
    for (size_t i = 0; i < bundles_.size(); ++i) {
        const ManifestBundle& bundle = bundles_[i];
        // The name is used to build paths under local directories, so it is checked before any
        // lookup can hand the bundle out.
        if (!isSafeFileName(bundle.file)) {
            error = fmt::format("Manifest: bundle {} has an unsafe file name \"{}\"", i, bundle.file);
            return false;
        }
        for (int32_t position : bundle.depends) {
            if (!inRange(position, bundles_.size())) {
                error = fmt::format("Manifest: bundle {} depends on bundle {}, out of range", i, position);
                return false;
            }
        }
    }
    for (size_t i = 0; i < assets_.size(); ++i) {
        const ManifestAsset& asset = assets_[i];
        if (!inRange(asset.bundleIndex, bundles_.size())) {
            error = fmt::format("Manifest: asset {} has bundleIndex {}, out of range", i, asset.bundleIndex);
            return false;
        }
        // These positions refer to the asset array, unlike the bundle index above, and may point
        // forward to assets not yet checked.
        for (int32_t position : asset.depends) {
            if (!inRange(position, assets_.size())) {
                error = fmt::format("Manifest: asset {} depends on asset {}, out of range", i, position);
                return false;
            }
        }
    }
    return true;
}

bool Manifest::onDeserialized(std::string& error) {
    // On failure the arrays stay filled but the indexes are not rebuilt.
    if (!validate(error)) return false;
    // The back pointer is not in the file, and collecting a label's references depends on it.
    for (ManifestAsset& asset : assets_) asset.manifest = this;
    rebuildIndexes();
    return true;
}

}  // namespace content
