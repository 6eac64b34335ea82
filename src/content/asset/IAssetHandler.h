#pragma once
// How an asset request gets its asset: the runtime handler opens the asset's bundles and
// loads the asset from its own bundle. One handler per request object.
namespace content {

class AssetRequest;

class IAssetHandler {
public:
    virtual ~IAssetHandler() = default;

    virtual void onStart(AssetRequest& request) = 0;
    virtual void update(AssetRequest& request) = 0;
    // Gives back what the handler holds (the bundle set) when the request is disposed of.
    virtual void dispose(AssetRequest& request) = 0;
    // Finishes synchronously, blocking the main thread.
    virtual void waitForCompletion(AssetRequest& request) = 0;
};

}  // namespace content
