/*
 * Keeps one live request per address and carries it from load to disposal. load() checks the
 * catalogue, then finds the request in the registry or takes one from the pool. The handler does
 * the loading in the start, update and wait steps, and after each step the result is filed in an
 * index of held assets. Disposal takes the request out of registry and index, gives back its
 * reference counts and may queue its objects in the recycle bin, whose unload callback consults
 * the same index.
 */
#include "content/asset/AssetRequest.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "content/ContentParts.h"
#include "content/asset/AssetReferences.h"
#include "content/asset/HeldAssets.h"
#include "content/asset/RuntimeAssetHandler.h"
#include "content/catalogue/KeyedHash.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/request/PathTable.h"
#include "content/request/RecycleBin.h"
#include "engine/bundle/Resources.h"

namespace content {
namespace {

AssetRequest::HandlerFactory runtimeFactory() {
    return [] { return std::make_shared<RuntimeAssetHandler>(); };
}

struct PathOfRequest {
    std::string_view operator()(const AssetRequest& request) const { return request.path; }
};

struct AssetState {
    // Keyed by a view of the request's own path and its hash: a request keeps its path
    // while it is registered (it leaves the registry before the pool hands it out again),
    // so no address is copied for the key, and the hash is the one the load computed.
    PathTable<AssetRequest, PathOfRequest> loaded;
    // It is given plain pointers, so a request must unfile an object before it lets go of it.
    HeldAssets held;  // the results of the requests in `loaded`
    AssetRequest::HandlerFactory createHandler = runtimeFactory();
    bool unloaderInstalled = false;
};

constinit engine::Owned<AssetState> owned{"the asset requests", "content::ContentRuntime"};
AssetState& state() { return owned.current(); }

// The recycle bin unloads what disposed requests queue. An asset loaded again by a new
// request before the bin came round is that request's now, and stays.
void installAssetUnloader() {
    auto& s = state();
    // The flag lives in AssetState, so the first queued unload under a new owner installs the
    // callback again.
    if (s.unloaderInstalled) return;
    s.unloaderInstalled = true;
    RecycleBin::setAssetUnloader({
        [](const std::shared_ptr<engine::Object>& object) {
            engine::Asset* asset = object ? object->asAsset() : nullptr;
            if (engine::isNull(asset) || AssetRequest::isHeld(*asset)) return;
            // Shares ownership with `object` while pointing at its Asset side, so no second,
            // independent owner is created.
            engine::Resources::unloadAsset(std::shared_ptr<engine::Asset>(object, asset));
        },
        [] { engine::Resources::unloadUnusedAssets(); },
    });
}

bool unloadable(const std::shared_ptr<engine::Asset>& asset) {
    return !engine::isNull(asset) && !asset->isObjectTemplate();
}

constinit engine::Owned<ObjectPool<AssetRequest>> ownedPool{"the asset request pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::assetRequests() { return owned.create(); }
engine::OwnedPart parts::assetRequestPool() { return ownedPool.create(); }

AssetRequest::HandlerFactory& AssetRequest::createHandler() { return state().createHandler; }

ObjectPool<AssetRequest>& AssetRequest::pool() { return ownedPool.current(); }

AssetRequest::AssetRequest() {
    // A pooled object keeps the handler it gets here, so replacing the factory affects only
    // objects constructed later. An empty factory, or one that returns null, leaves the runtime
    // handler.
    if (const auto& factory = createHandler()) assetHandler = factory();
    if (!assetHandler) assetHandler = std::make_shared<RuntimeAssetHandler>();
}

std::shared_ptr<AssetRequest> AssetRequest::load(std::string_view path, bool isAll) {
    AssetRef manifestAsset;
    const HashedPath key(path);  // one hash for the catalogue and the request registry
    if (!Assets::tryGetAsset(key, manifestAsset)) {
        contentLog(engine::LogSeverity::Error, "not find: " + std::string(path));
        return nullptr;
    }
    auto& loaded = state().loaded;
    std::shared_ptr<AssetRequest> request;
    if (const auto* found = loaded.find(key)) {
        request = *found;
    } else {
        request = pool().take();
        request->resetForReuse();
        request->path.assign(path);  // into the pooled object's own buffer
        // Must be set together with the path: hashedPath() pairs the two without hashing again,
        // and onDispose() uses the pair to find the registry entry.
        request->pathHash_ = key.hash;
        request->manifestAsset = std::move(manifestAsset);
        request->isAll = isAll;
        loaded.insert(key.hash, request);
    }
    // Runs for a found request as well: each caller gets a reference of its own, to be matched by
    // one release().
    request->loadAsync();
    return request;
}

ResultObject AssetRequest::resultObj() const {
    // With isAll the result is a list even when `assets` is empty, in step with hasResultObj().
    if (isAll) return ResultObject(ResultObject::Objects(assets.begin(), assets.end()));
    return ResultObject(std::shared_ptr<engine::Object>(asset));
}

void AssetRequest::onStart() {
    assetHandler->onStart(*this);
    fileResult();
    // The link leads the later release straight to the counted node. With counting off it is
    // empty, and the release falls back to the path.
    referenceLink_ = AssetReferences::retainLinked(hashedPath(), false, manifestAsset.get());
}

void AssetRequest::onUpdate() {
    assetHandler->update(*this);
    fileResult();
}

void AssetRequest::onWaitForCompletion() {
    assetHandler->waitForCompletion(*this);
    fileResult();
}

void AssetRequest::fileResult() {
    auto& held = state().held;
    if (isAll) {
        // Runs after each handler step, so an unchanged result returns early. The comparison goes
        // by position: a change from {a} to {a, b} unfiles a, then files both, which leaves one
        // entry for each.
        if (std::equal(assets.begin(), assets.end(), filedAssets_.begin(), filedAssets_.end(),
                       [](const auto& loaded, const engine::Asset* filed) { return loaded.get() == filed; }))
            return;
        unfileResult();
        for (const auto& loadedAsset : assets) {
            held.add(loadedAsset.get());
            filedAssets_.push_back(loadedAsset.get());
        }
    } else if (asset.get() != filedAsset_) {
        unfileResult();
        held.add(asset.get());
        filedAsset_ = asset.get();
    }
}

void AssetRequest::unfileResult() {
    auto& held = state().held;
    held.remove(std::exchange(filedAsset_, nullptr));
    for (const auto* filed : filedAssets_) held.remove(filed);
    filedAssets_.clear();
}

// The order matters: the index entries go early because the unload callback keeps any object that
// isHeld() reports, and isAll, asset and assets are cleared last because queueUnloads() still
// reads them.
void AssetRequest::onDispose() {
    // Keeps the object alive once the registry has dropped its reference.
    auto self = std::static_pointer_cast<AssetRequest>(shared_from_this());
    state().loaded.erase(hashedPath(), this);
    unfileResult();
    pool().put(self);
    assetHandler->dispose(*this);
    // Emptied here so that a reused object cannot release through a link from its earlier use.
    const auto link = std::exchange(referenceLink_, {});
    // An address loaded once and also referenced by one other loaded asset has a count of 2: this
    // release gives 1 and nothing is queued. Without the other asset it gives 0 and the unload is
    // queued.
    if (AssetReferences::release(link, hashedPath(), false) <= 0) queueUnloads();
    asset.reset();
    assets.clear();
    isAll = false;
    manifestAsset.reset();
}

void AssetRequest::queueUnloads() {
    installAssetUnloader();
    if (isAll) {
        for (const auto& loadedAsset : assets)
            if (unloadable(loadedAsset)) RecycleBin::unLoadAsset(loadedAsset);
    } else if (unloadable(asset)) {
        RecycleBin::unLoadAsset(asset);
    }
}

// Adds no counted reference, so the caller owes no release() for the result.
std::shared_ptr<AssetRequest> AssetRequest::findLoaded(std::string_view path) {
    const auto* found = state().loaded.find(HashedPath(path));
    return found ? *found : nullptr;
}

size_t AssetRequest::loadedCount() { return state().loaded.size(); }

bool AssetRequest::isHeld(const engine::Asset& asset) { return state().held.contains(&asset); }

}  // namespace content
