#include "host/boot/ContentHooks.h"

#include <stdexcept>

#include "content/config/Assets.h"
#include "content/init/AssetsBundleSystemInitialize.h"
#include "content/init/InitializeRequest.h"
#include "host/boot/LauncherHooks.h"
#include "host/boot/Launcher.h"
#include "host/scene/SceneManager.h"
#include "resource/loader/AddressableMgr.h"
#include "resource/simulation/SimulationMode.h"
#include "script/startup/LuaHelper.h"

namespace host {
namespace {

// Without a catalogue nothing can be loaded, and the start-up update that would report
// it to the player is not part of this host: the boot ends with the request's error.
// Simulation mode reads no catalogue: the per-frame components are switched on and the
// boot goes on in the same frame.
engine::Routine initializeContent() {
    if (content::Assets::simulationMode()) {
        content::AssetsBundleSystemInitialize::enableComponents();
        co_return;
    }
    co_await content::AssetsBundleSystemInitialize::instance().init();
    auto request = content::InitializeRequest::instance();
    if (request && request->result() == content::Request::EResult::Failed)
        throw std::runtime_error("the content system did not initialize: " + request->error());
}

}  // namespace

void composeContent(LauncherHooks& hooks) {
    hooks.initializeContent = [] { return initializeContent(); };
    hooks.initSceneManager = [] {
        auto launcher = Launcher::Registered();
        SceneManager::Initialize(launcher ? launcher->transform() : nullptr);
    };
    hooks.loadShaders = [] {
        // An unpacked tree without a "shader" label has no shaders to warm up.
        if (content::Assets::simulationMode() && !resource::SimulationMode::hasLabel("shader")) return;
        resource::AddressableMgr::loadAsset({.label = "shader", .mode = 3});
    };
    if (!content::Assets::simulationMode())
        script::LuaHelper::setAssetLoader([](const std::string& address) { return resource::AddressableMgr::loadLua(address); });
}

}  // namespace host
