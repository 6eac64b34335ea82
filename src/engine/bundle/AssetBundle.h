#pragma once
// An open bundle: a named set of entries whose table of contents is read and checked when
// it opens, and whose entries are read one by one, by offset, when they are loaded. Each
// entry is checked against its CRC-32C when read: a damaged entry fails alone, a damaged
// header or table of contents (or a truncated file) fails the open.
//
// Bundles are registered by name while open; a second bundle of a name already open is
// refused (unload the old one first). An entry loaded twice gives the same object while
// it lives. Unloading closes the file; with unloadAllLoadedObjects every object loaded
// from the bundle is destroyed, otherwise those objects stay usable on their own.
// Scenes of open bundles are loaded through Scenes (BundleSceneLoader). Main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Asset.h"
#include "engine/bundle/BundleFormat.h"
#include "engine/bundle/BundleToc.h"
#include "engine/core/Object.h"

namespace engine {

class AssetLoadOperation;
class BundleSource;

enum class AssetLoadStatus {
    Loaded,
    NotFound,   // no entry of that name
    WrongKind,  // a scene entry
    Failed,     // unreadable or corrupt entry, or the bundle was unloaded
};

struct AssetLoadResult {
    std::shared_ptr<Asset> asset;
    AssetLoadStatus status = AssetLoadStatus::NotFound;
    std::string error;  // empty when loaded
};

class AssetBundle final : public Object {
    struct CreateKey {
        explicit CreateKey() = default;
    };

public:
    struct OpenResult {
        std::shared_ptr<AssetBundle> bundle;
        std::string error;  // "Cannot open bundle file '<path>': <reason>" on failure
    };

    // Opens the bundle that starts `offset` bytes into the file.
    static OpenResult open(const std::string& path, uint64_t offset = 0);
    static OpenResult openFromMemory(std::string bytes, std::string description = "<memory>");
    // The same; a failure is logged as an error and gives null.
    static std::shared_ptr<AssetBundle> loadFromFile(const std::string& path, uint64_t offset = 0);
    static std::shared_ptr<AssetBundle> loadFromMemory(std::string bytes);

    // Open bundles, in the order they were opened.
    static std::vector<std::shared_ptr<AssetBundle>> allLoaded();
    static std::shared_ptr<AssetBundle> findLoaded(std::string_view bundleName);
    static void unloadAll(bool unloadAllLoadedObjects);

    AssetBundle(CreateKey, std::unique_ptr<BundleSource> source, BundleToc toc);
    ~AssetBundle() override;
    const char* typeName() const override { return "AssetBundle"; }

    const std::string& bundleName() const { return name(); }
    // Where it was opened from (the file path).
    const std::string& location() const { return location_; }
    bool isOpen() const { return source_ != nullptr; }

    size_t entryCount() const { return toc_.entries().size(); }
    bool contains(std::string_view entryName) const { return toc_.find(entryName).has_value(); }
    std::optional<BundleEntryKind> entryKind(std::string_view entryName) const;
    // Entry names of everything but scenes, and of the scenes, in table order.
    std::vector<std::string> allAssetNames() const;
    std::vector<std::string> allScenePaths() const;

    // Synchronous loads. The plain forms log failures other than a missing name and give null.
    AssetLoadResult tryLoadAsset(std::string_view entryName);
    std::shared_ptr<Asset> loadAsset(std::string_view entryName);
    template <class T>
    std::shared_ptr<T> loadAsset(std::string_view entryName) {
        return std::dynamic_pointer_cast<T>(loadAsset(entryName));
    }
    // The asset first, then its sub-assets in table order; empty when the asset fails.
    std::vector<std::shared_ptr<Asset>> loadAssetWithSubAssets(std::string_view entryName);

    // Asynchronous loads: the entry is read over the following frames (AssetLoadOperation).
    std::shared_ptr<AssetLoadOperation> loadAssetAsync(std::string_view entryName);
    std::shared_ptr<AssetLoadOperation> loadAssetWithSubAssetsAsync(std::string_view entryName);

    void unload(bool unloadAllLoadedObjects);

    // Internal to the bundle layer (loads, scenes, sweeps).
    const BundleToc& toc() const { return toc_; }
    // Reads part of an entry's bytes.
    bool readEntryRange(uint32_t index, uint64_t from, size_t size, char* out, std::string& error) const;
    // Reads an entry whole and checks its CRC-32C.
    bool readEntry(uint32_t index, std::string& out, std::string& error) const;
    // The live object of an entry, or the one decoded from `bytes` (checked here).
    AssetLoadResult adoptEntry(uint32_t index, std::string bytes);
    AssetLoadResult loadEntry(uint32_t index);
    // "Bundle '<name>': entry '<entry>' <what>"
    std::string entryMessage(uint32_t index, std::string_view what) const;
    // The entry's loaded object while it lives, else null.
    std::shared_ptr<Asset> liveAsset(uint32_t index) const;
    // Destroys loaded objects that only this bundle holds; the number destroyed.
    size_t sweepUnused();

private:
    static OpenResult openSource(std::unique_ptr<BundleSource> source, const std::string& where);

    std::unique_ptr<BundleSource> source_;
    BundleToc toc_;
    std::string location_;
    std::vector<std::shared_ptr<Asset>> loaded_;  // by entry index, made on the first load
};

}  // namespace engine
