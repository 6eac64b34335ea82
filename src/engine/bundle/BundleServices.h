#pragma once
// Internal to the bundle layer: the registry of open bundles and the engine services the
// layer plugs into (the scene loader), installed when the engine's owner creates the part.
#include <memory>
#include <vector>

namespace engine {
class AssetBundle;
}

namespace engine::bundle_detail {

// Open bundles in open order.
std::vector<std::shared_ptr<AssetBundle>>& openBundles();
void registerBundle(std::shared_ptr<AssetBundle> bundle);
void unregisterBundle(const AssetBundle& bundle);

// Adds the bundle scene loader to `Scenes` when missing.
void installServices();

}  // namespace engine::bundle_detail
