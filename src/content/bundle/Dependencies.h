#pragma once
// The bundles one asset (or scene) needs: its own bundle first, then that bundle's
// dependencies in catalogue order. Sets are shared by asset path and counted; the first
// holder loads the bundles (one reference each, a bundle listed twice twice), the last
// release gives those references back and returns the set to its pool.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "content/bundle/BundleRequest.h"
#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"
#include "content/request/ObjectPool.h"

namespace content {

class Request;

class Dependencies : public PoolMember {
public:
    // The live set for the asset's path, or one from the pool; either way one more holder.
    // Null for a null asset.
    static std::shared_ptr<Dependencies> loadAsync(AssetRef manifestAsset);
    // The same, with the asset's path already hashed (used when it is the record's path).
    static std::shared_ptr<Dependencies> loadAsync(AssetRef manifestAsset, const HashedPath& path);

    AssetRef manifestAsset;

    // Every bundle seen complete (also true for a set without bundles).
    bool isDone() const { return _loading.empty(); }
    // Share of the bundles seen complete; 1 without bundles.
    float progress() const;
    // Drops the bundles that have completed from the ones still awaited.
    void update();
    // False, failing `loadRequest` with the first failed bundle's error (in bundle order), or
    // with "assetBundle is null" when the asset's own bundle is not open; otherwise true and
    // the asset's own open bundle.
    bool checkResult(Request& loadRequest, std::shared_ptr<engine::AssetBundle>& assetBundle) const;
    // Finishes every bundle synchronously, blocking the main thread.
    void waitForCompletion();
    void release();

    int32_t refCount() const { return _refCount; }
    const std::vector<std::shared_ptr<BundleRequest>>& bundles() const { return _bundles; }
    const std::shared_ptr<BundleRequest>& bundleRequest() const { return _bundleRequest; }

    static std::shared_ptr<Dependencies> findLoaded(std::string_view path);
    static size_t loadedCount();
    static ObjectPool<Dependencies>& pool();

private:
    std::shared_ptr<BundleRequest> load(BundleRef manifestBundle);
    void loadBundles();

    std::vector<std::shared_ptr<BundleRequest>> _bundles;
    std::vector<std::shared_ptr<BundleRequest>> _loading;
    std::shared_ptr<BundleRequest> _bundleRequest;
    int32_t _refCount = 0;
    uint64_t pathHash_ = 0;  // of manifestAsset->path, the registry key
};

}  // namespace content
