#pragma once
// Simulation mode's asset handler: the asset comes from its source file under the
// simulation root (SimulatedCompiler) instead of a bundle. An asynchronous load takes two
// updates, as a bundle read takes frames: the first reports half the progress, the next
// reads and compiles the file and sets the result; a synchronous one does it at once. The
// failure texts are the bundles' ("asset is null"; "assets is nul" or "assets is null"
// with isAll), the cause going to the log. Disposal destroys a template, as closing its
// bundle would; other assets are unloaded by the request. While other loaded assets still
// reference the address, the objects are kept instead (SimulatedReferencedAssets) and go
// once the last of those goes.
#include "content/asset/IAssetHandler.h"

namespace resource {

class SimulatedAssetHandler final : public content::IAssetHandler {
public:
    void onStart(content::AssetRequest& request) override;
    void update(content::AssetRequest& request) override;
    void dispose(content::AssetRequest& request) override;
    void waitForCompletion(content::AssetRequest& request) override;

private:
    void load(content::AssetRequest& request, bool synchronous);

    bool reading_ = false;
};

}  // namespace resource
