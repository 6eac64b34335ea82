/*
 * Holds the list of open bundles and the one scene loader that serves them all. A bundle enters
 * the list at the end of a successful open and leaves it through unload; those still listed when
 * the state is destroyed are unloaded there.
 */
#include "engine/bundle/BundleServices.h"

#include <algorithm>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetLoadOperation.h"
#include "engine/bundle/BundleSceneLoader.h"
#include "engine/EngineParts.h"
#include "engine/scene/Scenes.h"

namespace engine::bundle_detail {
namespace {

struct Services {
    std::vector<std::shared_ptr<AssetBundle>> open;
    std::shared_ptr<BundleSceneLoader> sceneLoader;

    Services() = default;
    Services(Services&&) = default;
    Services& operator=(Services&&) = default;
    // Bundles still open when the engine goes are unloaded with every object loaded from them.
    ~Services() {
        // Takes the list out first, so the loop walks a vector that unregisterBundle, called from
        // unload, does not change.
        for (const auto& bundle : std::exchange(open, {})) bundle->unload(true);
    }
};

constinit Owned<Services> owned{"the bundle services", "engine::EngineRuntime"};
Services& services() { return owned.current(); }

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
    // Reached when the part is created and again for each registered bundle; the test keeps the
    // loader from being added to Scenes twice.
    if (!state.sceneLoader) {
        state.sceneLoader = std::make_shared<BundleSceneLoader>();
        Scenes::addLoader(state.sceneLoader);
    }
}

}  // namespace engine::bundle_detail

engine::OwnedPart engine::parts::bundles() {
    auto part = bundle_detail::owned.create();
    bundle_detail::installServices();
    return part;
}
