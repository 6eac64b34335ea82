#include "engine/bundle/BundleServices.h"

#include <algorithm>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetLoadOperation.h"
#include "engine/bundle/BundleSceneLoader.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/Reset.h"

namespace engine::bundle_detail {
namespace {

struct Services {
    std::vector<std::shared_ptr<AssetBundle>> open;
    std::shared_ptr<BundleSceneLoader> sceneLoader;
    bool resetHookAdded = false;
};

Services& services() {
    static Services state;
    return state;
}

// The engine reset drops `Scenes`'s loaders and the player's systems after the
// hooks ran, so the services are installed again on the next use.
void resetServices() {
    AssetBundle::unloadAll(true);
    AssetLoadOperation::resetAll();
    services().sceneLoader.reset();
}

}  // namespace

std::vector<std::shared_ptr<AssetBundle>>& openBundles() { return services().open; }

void registerBundle(std::shared_ptr<AssetBundle> bundle) {
    services().open.push_back(std::move(bundle));
    installServices();
}

void unregisterBundle(const AssetBundle& bundle) {
    std::erase_if(services().open, [&](const auto& open) { return open.get() == &bundle; });
}

void installServices() {
    auto& state = services();
    if (!state.resetHookAdded) {
        state.resetHookAdded = true;
        addResetHook(resetServices);
    }
    if (!state.sceneLoader) {
        state.sceneLoader = std::make_shared<BundleSceneLoader>();
        Scenes::addLoader(state.sceneLoader);
    }
}

}  // namespace engine::bundle_detail
