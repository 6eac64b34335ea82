#pragma once
// Loads an asset from its bundle: first the asset's bundle set (progress 0 to 0.5), then
// the asset itself from its own bundle (0.5 to 1), over frames; or all of it at once when
// waited for.
#include <cstdint>
#include <memory>

#include "content/asset/IAssetHandler.h"

namespace engine {
class AssetLoadOperation;
}

namespace content {

class Dependencies;

class RuntimeAssetHandler final : public IAssetHandler {
public:
    enum class EStep : int32_t { LoadDpendencies = 0, LoadAsset = 1 };

    void onStart(AssetRequest& request) override;
    void update(AssetRequest& request) override;
    void dispose(AssetRequest& request) override;
    void waitForCompletion(AssetRequest& request) override;

    EStep step = EStep::LoadDpendencies;
    const std::shared_ptr<Dependencies>& dependencies() const { return _dependencies; }

private:
    // Dependencies done: starts the asynchronous load, or fails the request.
    void beginLoad(AssetRequest& request);
    // The finished load's object(s) into the request.
    void takeLoaded(AssetRequest& request);
    void takeLoaded(AssetRequest& request, engine::AssetLoadOperation& operation);

    std::shared_ptr<Dependencies> _dependencies;
    std::shared_ptr<engine::AssetLoadOperation> _loadAssetAsync;
};

}  // namespace content
