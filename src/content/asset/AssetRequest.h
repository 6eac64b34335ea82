#pragma once
// One asset, loaded by its address and shared by every caller that asks for it.
//
// load() looks the address up in the catalogue (none when it is missing: the error line
// "not find: " + the address) and returns the live request for it or a new one, with one
// more reference. When the recycle bin disposes of a released request, its bundle set is
// given back, and once no live request uses the address any more (AssetReferences) the
// loaded objects that are not object templates are queued for unloading; templates go with
// their bundle. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "content/asset/AssetReferences.h"
#include "content/asset/IAssetHandler.h"
#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/ManifestRecords.h"
#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"
#include "engine/bundle/Asset.h"

namespace content {

class AssetRequest final : public LoadRequest {
public:
    static constexpr const char* kTypeName = "AssetRequest";
    const char* typeName() const override { return kTypeName; }

    using HandlerFactory = std::function<std::shared_ptr<IAssetHandler>()>;
    // Makes each request object's handler when the object is constructed; the runtime
    // handler by default.
    static HandlerFactory& createHandler();

    // With `isAll` the asset and its sub-assets go into `assets` (a live request is reused
    // whatever it was loaded with).
    static std::shared_ptr<AssetRequest> load(std::string_view path, bool isAll);

    AssetRequest();

    AssetRef manifestAsset;
    std::shared_ptr<IAssetHandler> assetHandler;
    bool isAll = false;
    std::shared_ptr<engine::Asset> asset;
    std::vector<std::shared_ptr<engine::Asset>> assets;

    // `assets` with isAll, else `asset`.
    ResultObject resultObj() const override;
    bool hasResultObj() const override { return isAll || asset != nullptr; }

    static std::shared_ptr<AssetRequest> findLoaded(std::string_view path);
    static size_t loadedCount();
    // Whether a live request holds `asset` (it was loaded again before its unload ran).
    static bool isHeld(const engine::Asset& asset);
    static ObjectPool<AssetRequest>& pool();

    // `path` with the hash that load() computed for it.
    HashedPath hashedPath() const { return HashedPath(path, pathHash_); }

protected:
    void onStart() override;
    void onUpdate() override;
    void onWaitForCompletion() override;
    void onDispose() override;

private:
    void queueUnloads();
    // Keeps the index of held assets in step with the result the handler set.
    void fileResult();
    void unfileResult();

    uint64_t pathHash_ = 0;
    // What this request counts in the index of held assets: the asset, or the group with isAll.
    const engine::Asset* filedAsset_ = nullptr;
    std::vector<const engine::Asset*> filedAssets_;
    AssetReferences::Link referenceLink_;  // where onStart counted the address
};

}  // namespace content
