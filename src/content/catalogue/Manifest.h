#pragma once
// One content group's manifest: its bundles, its assets, and the indexes by address and by
// label built when it is loaded.
//
// A loaded manifest is read-only in practice: lookups hand out references into its arrays,
// so the builder calls (addBundle, addAsset) belong before it is shared. Positions read from
// the file (bundleIndex, depends) are checked when it loads, so a manifest that could index
// outside its arrays never loads.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/catalogue/AssetPathIndex.h"
#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"

namespace content {

class Manifest : public std::enable_shared_from_this<Manifest> {
public:
    Manifest() = default;
    // Assets point back at their manifest: it never moves.
    Manifest(const Manifest&) = delete;
    Manifest& operator=(const Manifest&) = delete;

    const std::vector<ManifestBundle>& manifestBundles() const { return bundles_; }
    const std::vector<ManifestAsset>& ManifestAssets() const { return assets_; }

    void addBundle(ManifestBundle bundle);
    // Appends the asset, points it at this manifest and indexes it.
    void addAsset(ManifestAsset asset);

    // Exact, case-sensitive address lookup.
    bool tryGetAsset(std::string_view path, AssetRef& manifestAsset) const;
    bool tryGetAsset(const HashedPath& path, AssetRef& manifestAsset) const;
    // The label's own list, in manifest order, duplicates included.
    bool tryGetAssets(std::string_view label, AssetListRef& list) const;
    void clear();

    // The bundle that holds `asset`, and the bundles that must be open before it, in
    // `depends` order (not followed further: the build lists every bundle needed).
    const ManifestBundle* bundleOf(const ManifestAsset& asset) const;
    std::vector<const ManifestBundle*> dependenciesOf(const ManifestBundle& bundle) const;
    // Addresses of the assets that `asset` references, in `depends` order.
    std::vector<std::string> referencedPathsOf(const ManifestAsset& asset) const;

    bool onDeserialized(std::string& error);
    static const json::RecordSchema& jsonSchema();

private:
    // Only LoadByPath and LoadByName assets can be found; the rest stay out of both indexes.
    void index(uint32_t position);
    void rebuildIndexes();
    bool validate(std::string& error) const;
    std::shared_ptr<const Manifest> owner() const { return weak_from_this().lock(); }

    std::vector<ManifestBundle> bundles_;
    std::vector<ManifestAsset> assets_;
    AssetPathIndex byPath_;
    std::unordered_map<std::string, AssetList, KeyedStringHash, std::equal_to<>> byLabel_;
};

// A label's referenced addresses: the list's own paths, then each member's references.
std::vector<std::string> referencedPathsOfLabel(const AssetList& list);

}  // namespace content
