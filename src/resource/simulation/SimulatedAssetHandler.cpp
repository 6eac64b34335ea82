#include "resource/simulation/SimulatedAssetHandler.h"

#include "content/asset/AssetRequest.h"
#include "content/config/ContentLog.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/core/Destroy.h"
#include "resource/simulation/SimulatedCompiler.h"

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
    // No other request can hold this object: each load of an address makes its own.
    auto destroyTemplate = [](const std::shared_ptr<engine::Asset>& asset) {
        if (!engine::isNull(asset) && dynamic_cast<const engine::ObjectTemplate*>(asset.get()))
            engine::destroyImmediate(asset);
    };
    destroyTemplate(request.asset);
    for (const auto& asset : request.assets) destroyTemplate(asset);
}

}  // namespace resource
