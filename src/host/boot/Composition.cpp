#include "host/boot/Composition.h"

#include "host/boot/LauncherHooks.h"
#include "host/display/DisplayComponentTypes.h"
#include "host/display/ResolutionManager.h"
#include "host/game/GameTableGestures.h"
#include "input/InputHandler.h"
#include "input/InputManager.h"
#include "presentation/modelview/ModelActions.h"
#include "engine/render/RenderComponentTypes.h"
#include "presentation/environment/EnvironmentComponentTypes.h"
#include "util/gizmo/UtilComponentTypes.h"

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

    // Utilities.
    util::registerUtilComponentTypes();

    // The engine's cameras, lights, renderers, colliders and rig; the scene environment.
    engine::registerRenderComponentTypes();
    environment::registerEnvironmentComponentTypes();

    // Model views: authored actions stand for the models' animation controllers.
    presentation::ModelActions::registerType();
    presentation::ModelAnimation::setFinder(presentation::ModelActions::finder());
}

}  // namespace host
