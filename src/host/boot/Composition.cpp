#include "host/boot/Composition.h"

#include "engine/nav/NavComponentTypes.h"
#include "host/boot/Launcher.h"
#include "host/boot/LauncherHooks.h"
#include "host/display/DisplayComponentTypes.h"
#include "host/display/ResolutionManager.h"
#include "host/game/GameTableGestures.h"
#include "input/InputHandler.h"
#include "input/InputManager.h"
#include "content/config/LauncherParam.h"
#include "platform/facade/ServiceBackends.h"
#include "platform/facade/VelaSdkInterface.h"
#include "platform/services/SDKDispatcher.h"
#include "script/bind/Bindings.h"
#include "engine/render/RenderComponentTypes.h"
#include "presentation/environment/EnvironmentComponentTypes.h"
#include "util/gizmo/UtilComponentTypes.h"
#include "util/toolbox/HostTool.h"

namespace host {

void composeHost() {
    auto& hooks = LauncherHooks::current();

    // Display settings and gestures.
    registerDisplayComponentTypes();
    hooks.initResolution = [] { ResolutionManager::init(0); };
    hooks.initInput = [] {
        auto handler = input::InputHandler::Instance();
        handler->setListener(std::make_shared<GameTableGestures>());
        handler->init();
    };
    hooks.gestureFrame = [] { input::InputManager::Update(); };
    hooks.teardownInput = [] {
        input::InputManager::Destory();
        // The registered handler only: teardown must not create one.
        if (auto handler = input::InputHandler::Registered()) handler->Destory();
    };

    // Navigation meshes and utilities.
    engine::registerNavComponentTypes();
    util::registerUtilComponentTypes();
    util::HostTool::setLauncherLookup([]() -> engine::Transform* {
        auto launcher = Launcher::Registered();
        return launcher ? launcher->transform() : nullptr;
    });

    // Platform services: the back-ends' main-thread work, then the facade's frame.
    script::connectPlatformServices();
    platform::VelaSdkInterface::setReleaseCheck([] { return content::LauncherParam::launcherParam()->aab; });
    hooks.platformFrame = [] {
        if (const auto& work = platform::ServiceBackends::current().frame) work();
        platform::SDKDispatcher::ensureInstance();
        platform::VelaSdkInterface::Update();
    };

    // The engine's cameras, lights, renderers, colliders and rig; the scene environment.
    engine::registerRenderComponentTypes();
    environment::registerEnvironmentComponentTypes();
}

}  // namespace host
