/*
 * Drives one asset request through two stages: its bundle set, then the asset inside its own
 * bundle. The update route moves from stage to stage over several calls, while waitForCompletion
 * finishes whichever stage is current within one call. Both write the loaded objects into the
 * request before setting its result. The bundle set stays held until dispose, so the bundles
 * outlast the load itself.
 */
#include "content/asset/RuntimeAssetHandler.h"

#include <utility>

#include "content/asset/AssetRequest.h"
#include "content/bundle/Dependencies.h"
#include "content/config/ContentLog.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetLoadOperation.h"

namespace content {
namespace {

using EResult = Request::EResult;

// The request's text names no cause; the engine's reason (a damaged entry, say) goes to
// the log so that it is not lost.
void logCause(const std::string& cause) {
    if (!cause.empty()) contentLog(engine::LogSeverity::Error, cause);
}

}  // namespace

// Clears any load left from an earlier use of the handler and returns to the first stage, since
// update chooses its branch by step.
void RuntimeAssetHandler::onStart(AssetRequest& request) {
    _loadAssetAsync.reset();
    _dependencies = Dependencies::loadAsync(request.manifestAsset, request.hashedPath());
    step = EStep::LoadDpendencies;
}

void RuntimeAssetHandler::update(AssetRequest& request) {
    if (step == EStep::LoadDpendencies) {
        if (!_dependencies) {
            request.setResult(EResult::Failed, "assetBundle is null");
            return;
        }
        _dependencies->update();
        // The bundle set fills the first half of the bar: at 0.6 of its own progress the request
        // shows 0.3.
        request.progress = _dependencies->progress() * 0.5f;
        if (_dependencies->isDone()) beginLoad(request);
        return;
    }
    // Null once the result has been taken, so a later update does nothing.
    if (!_loadAssetAsync) return;
    request.progress = 0.5f + 0.5f * _loadAssetAsync->progress();
    if (_loadAssetAsync->isDone()) takeLoaded(request);
}

void RuntimeAssetHandler::beginLoad(AssetRequest& request) {
    std::shared_ptr<engine::AssetBundle> bundle;
    // A false return means there is no bundle to load from, and step stays at the first stage.
    if (!_dependencies->checkResult(request, bundle)) return;
    _loadAssetAsync = request.isAll ? bundle->loadAssetWithSubAssetsAsync(request.path)
                                    : bundle->loadAssetAsync(request.path);
    step = EStep::LoadAsset;
}

void RuntimeAssetHandler::takeLoaded(AssetRequest& request) {
    // The finished load has nothing more to give: let it go now, while it is fresh in
    // memory, rather than when the request is disposed of much later.
    auto loaded = std::move(_loadAssetAsync);
    // The local pointer keeps the operation alive during this call although the member is already
    // empty.
    takeLoaded(request, *loaded);
}

void RuntimeAssetHandler::takeLoaded(AssetRequest& request, engine::AssetLoadOperation& operation) {
    // An isAll request fills assets and fails on an empty list; otherwise the single asset is
    // filled and null is the failure.
    if (request.isAll) {
        request.assets = operation.allAssets();
        if (request.assets.empty()) {
            logCause(operation.error());
            request.setResult(EResult::Failed, "assets is nul");
            return;
        }
    } else {
        request.asset = operation.asset();
        if (!request.asset) {
            logCause(operation.error());
            request.setResult(EResult::Failed, "asset is null");
            return;
        }
    }
    request.setResult(EResult::Success);
}

void RuntimeAssetHandler::waitForCompletion(AssetRequest& request) {
    if (!_dependencies) {
        request.setResult(EResult::Failed, "assetBundle is null");
        return;
    }
    _dependencies->waitForCompletion();
    // The request may already have its result at this point, and it must not be given a second
    // one.
    if (request.isDone()) return;
    if (_loadAssetAsync) {
        // Asking a running load for its result finishes it at once.
        _loadAssetAsync->finishNow();
        takeLoaded(request);
        return;
    }
    // No asynchronous load is running, so the asset is loaded directly from the bundle and no
    // operation object is kept.
    std::shared_ptr<engine::AssetBundle> bundle;
    if (!_dependencies->checkResult(request, bundle)) return;
    if (request.isAll) {
        auto loaded = bundle->loadAssetWithSubAssets(request.path);
        request.assets.assign(loaded.begin(), loaded.end());
        request.setResult(request.assets.empty() ? EResult::Failed : EResult::Success,
                          request.assets.empty() ? "assets is null" : "");
        return;
    }
    request.asset = bundle->loadAsset(request.path);
    if (request.asset)
        request.setResult(EResult::Success);
    else
        request.setResult(EResult::Failed, "asset is null");
}

void RuntimeAssetHandler::dispose(AssetRequest&) {
    // Moving the pointer out first means a repeated dispose releases nothing more.
    if (auto dependencies = std::move(_dependencies)) dependencies->release();
    _loadAssetAsync.reset();
}

}  // namespace content
