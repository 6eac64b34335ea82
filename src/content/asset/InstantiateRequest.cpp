/*
 * Creates an object under a parent once the template's asset request has finished. A pooled
 * request is filled in and started, onStart asks for the asset, and onUpdate mirrors its progress
 * and then instantiates or fails. Waiting synchronously runs through the same onUpdate, so both
 * routes end with the same results. Disposal gives back the asset request and the instance before
 * the object returns to the pool.
 */
#include "content/asset/InstantiateRequest.h"

#include <string>
#include <utility>

#include "content/ContentParts.h"
#include "content/asset/Asset.h"
#include "content/config/Assets.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/core/Destroy.h"

namespace content {

namespace {
constinit engine::Owned<ObjectPool<InstantiateRequest>> ownedPool{"the instantiate request pool", "content::ContentRuntime"};
}  // namespace

engine::OwnedPart parts::instantiateRequestPool() { return ownedPool.create(); }

ObjectPool<InstantiateRequest>& InstantiateRequest::pool() { return ownedPool.current(); }

std::shared_ptr<InstantiateRequest> InstantiateRequest::instantiateAsync(std::string_view path,
                                                                         std::shared_ptr<engine::Transform> parent,
                                                                         bool worldPositionStays) {
    AssetRef manifestAsset;
    // The entry itself is not used further; the lookup only turns away unknown addresses before a
    // pooled object is taken.
    if (!Assets::tryGetAsset(path, manifestAsset)) return nullptr;
    auto request = pool().take();
    // A pooled object may carry state from its previous use, so everything is reset or overwritten
    // before loadAsync starts it.
    request->resetForReuse();
    request->_assetRequest.reset();
    request->gameObject.reset();
    request->path = std::string(path);
    request->parent = std::move(parent);
    request->worldPositionStays = worldPositionStays;
    request->loadAsync();
    return request;
}

void InstantiateRequest::onStart() { _assetRequest = Asset::loadAssetAsync(path); }

void InstantiateRequest::onUpdate() {
    if (!_assetRequest) {
        setResult(EResult::Failed, "_assetRequest is null");
        return;
    }
    progress = _assetRequest->progress;
    if (!_assetRequest->isDone()) return;
    // The asset request stays held here, and onDispose releases it.
    if (_assetRequest->result() == EResult::Failed) {
        setResult(EResult::Failed, _assetRequest->error());
        return;
    }
    // An asset that is not an object template cannot be instantiated: it fails like a
    // missing one.
    auto prefab = std::dynamic_pointer_cast<engine::ObjectTemplate>(_assetRequest->asset);
    if (engine::isNull(prefab)) {
        setResult(EResult::Failed, "prefab is null");
        // Moving the pointer out empties the member, so onDispose cannot release the same
        // reference a second time.
        auto assetRequest = std::move(_assetRequest);
        assetRequest->release();
        return;
    }
    gameObject = prefab->instantiate(parent.get(), worldPositionStays);
    if (gameObject)
        setResult(EResult::Success);
    else
        setResult(EResult::Failed, "gameObject is null");
}

void InstantiateRequest::onWaitForCompletion() {
    if (_assetRequest && !_assetRequest->isDone()) _assetRequest->waitForCompletion();
    // Every outcome of a finished asset request completes this one; an asset request that
    // could not finish synchronously leaves the rest to the scheduler.
    onUpdate();
}

void InstantiateRequest::onDispose() {
    // The pointer is null if the load never began or the reference was already given back.
    if (auto assetRequest = std::move(_assetRequest)) assetRequest->release();
    if (auto instance = std::move(gameObject); !engine::isNull(instance)) engine::destroy(instance);
    parent.reset();
    pool().put(std::static_pointer_cast<InstantiateRequest>(shared_from_this()));
}

}  // namespace content
