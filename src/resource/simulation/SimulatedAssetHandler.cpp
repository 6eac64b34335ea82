#include "resource/simulation/SimulatedAssetHandler.h"

#include "content/asset/AssetReferences.h"
#include "content/asset/AssetRequest.h"
#include "content/config/ContentLog.h"
#include "engine/core/Destroy.h"
#include "resource/simulation/SimulatedCompiler.h"
#include "resource/simulation/SimulatedReferencedAssets.h"

namespace resource {

using EResult = content::Request::EResult;

void SimulatedAssetHandler::onStart(content::AssetRequest&) { reading_ = false; }

void SimulatedAssetHandler::update(content::AssetRequest& request) {
    if (!reading_) {
        reading_ = true;
        request.progress = 0.5f;
        return;
    }
    load(request, false);
}

void SimulatedAssetHandler::waitForCompletion(content::AssetRequest& request) { load(request, true); }

void SimulatedAssetHandler::load(content::AssetRequest& request, bool synchronous) {
    SimulatedAsset loaded = compileSimulatedAsset(request.path);
    if (!loaded.error.empty()) content::contentLog(engine::LogSeverity::Error, loaded.error);
    request.progress = 1.0f;
    if (request.isAll) {
        request.assets.clear();
        if (loaded.asset) request.assets.push_back(loaded.asset);
        if (request.assets.empty())
            request.setResult(EResult::Failed, synchronous ? "assets is null" : "assets is nul");
        else
            request.setResult(EResult::Success);
        return;
    }
    request.asset = loaded.asset;
    if (request.asset)
        request.setResult(EResult::Success);
    else
        request.setResult(EResult::Failed, "asset is null");
}

void SimulatedAssetHandler::dispose(content::AssetRequest& request) {
    reading_ = false;
    // The request's own count is still in (it is released after this): above 1, another
    // loaded asset or label references the address, and the objects stay until that goes
    // too, as a shared bundle would stay open. Otherwise a template goes now, as closing its
    // bundle would take it; other assets are unloaded by the request.
    const bool referenced = content::AssetReferences::count(request.path) > 1;
    auto letGo = [&](const std::shared_ptr<engine::Asset>& asset) {
        if (engine::isNull(asset)) return;
        if (referenced)
            SimulatedReferencedAssets::keep(request.path, asset);
        else if (asset->isObjectTemplate())
            engine::destroyImmediate(asset);
    };
    letGo(request.asset);
    for (const auto& asset : request.assets) letGo(asset);
}

}  // namespace resource
