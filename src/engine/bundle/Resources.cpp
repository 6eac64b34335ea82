/*
 * Frees loaded assets either singly, by immediate destruction, or in bulk, by having each loaded
 * bundle sweep itself and adding up the counts.
 */
#include "engine/bundle/Resources.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/core/Destroy.h"
#include "engine/log/Log.h"

namespace engine {

bool Resources::unloadAsset(const std::shared_ptr<Asset>& asset) {
    if (isNull(asset.get())) return false;
    // Checked before anything is destroyed, so a refused template stays intact.
    if (asset->isObjectTemplate()) {
        Log::error("UnloadAsset may only be used on individual assets and can not be used on object templates ('" +
                   asset->name() + "').");
        return false;
    }
    ObjectDestroyer::destroyNow(*asset);
    return true;
}

size_t Resources::unloadUnusedAssets() {
    size_t swept = 0;
    for (const auto& bundle : AssetBundle::allLoaded()) swept += bundle->sweepUnused();
    return swept;
}

}  // namespace engine
