#include "host/boot/Composition.h"

#include "engine/nav/NavComponentTypes.h"
#include "host/boot/Launcher.h"
#include "content/config/Assets.h"
#include "engine/anim/ContentText.h"
#include "engine/timeline/EngineContentTypes.h"
#include "host/boot/LauncherHooks.h"
#include "host/display/DisplayComponentTypes.h"
#include "host/display/ResolutionManager.h"
#include "host/game/GameScene.h"
#include "host/game/GameTableGestures.h"
#include "input/InputHandler.h"
#include "input/InputManager.h"
#include "content/config/LauncherParam.h"
#include "platform/facade/ServiceBackends.h"
#include "platform/facade/VelaSdkInterface.h"
#include "platform/services/SDKDispatcher.h"
#include "script/bind/Bindings.h"
#include "presentation/modelview/AnimatorActions.h"
#include "presentation/modelview/ModelActions.h"
#include "engine/render/RenderComponentTypes.h"
#include "engine/rig/RigBrain.h"
#include "engine/timeline/TimelineOutputs.h"
#include "host/scene/SceneManager.h"
#include "presentation/gameplay/AnimationEvents.h"
#include "sound/AnimatorStatePlaySound.h"
#include "sound/SoundManager.h"
#include "sound/SoundProxy.h"
#include "presentation/environment/EnvironmentComponentTypes.h"
#include "presentation/gameplay/GameplayContentTypes.h"
#include "resource/simulation/SimulatedContent.h"
#include "timeline/StageTimelineHooks.h"
#include "timeline/TimelineContentTypes.h"
#include "resource/ui/UIManager.h"
#include "util/gizmo/UtilComponentTypes.h"
#include "util/toolbox/HostTool.h"

namespace host {
namespace {

// The seams the timelines and the animation states were built against: the sound manager's
// switch and its effects, the main camera's rig brain and an object's virtual camera.
void connectTimelinesToSoundAndRig() {
    auto& hooks = timeline::StageTimelineHooks::current();
    hooks.canPlaySound = [] { return sound::SoundManager::effectsOn(); };
    hooks.mainCameraBrain = []() -> std::shared_ptr<engine::Object> {
        auto camera = SceneManager::MainCamera();
        return camera ? camera->getComponent<engine::RigBrain>() : nullptr;
    };
    hooks.virtualCameraOf = [](engine::GameObject& object) -> std::shared_ptr<engine::Component> {
        return object.getComponent<engine::VirtualCamera>();
    };
    engine::TimelineOutputs::setShotListener([](engine::Object* brain, engine::Object* camera) {
        auto* rig = dynamic_cast<engine::RigBrain*>(brain);
        if (!rig) return;
        auto* shot = dynamic_cast<engine::VirtualCamera*>(camera);
        rig->setShot(shot ? std::static_pointer_cast<engine::VirtualCamera>(shot->shared_from_this()) : nullptr);
    });
    engine::TimelineOutputs::setSoundPlayer([](engine::Object*, const std::string& name) {
        sound::SoundProxy::playSound(name, 1, false, 1);
    });
    sound::AnimatorStatePlaySound::setEventLookup([](engine::GameObject& animated) -> sound::AnimatorStatePlaySound::SoundEvent {
        auto events = animated.getComponent<presentation::AnimationEvents>();
        if (!events) return {};
        return [weak = std::weak_ptr(events)](const std::string& eventId) {
            if (auto live = weak.lock(); live && !live->isDestroyed()) live->PlaySound(eventId);
        };
    });
}

}  // namespace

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

    // Animation, timelines, effects and the gameplay components. Their content names other
    // assets (controllers, timelines): plain files in simulation mode, else open bundles.
    engine::registerAnimationAndEffectTypes();
    timeline::registerTimelineTypes();
    presentation::registerGameplayTypes();
    engine::ContentText::setReader([](std::string_view address) -> std::optional<std::string> {
        if (!content::Assets::simulationRoot().empty()) return resource::SimulatedContent::read(std::string(address));
        return engine::ContentText::readFromOpenBundles(address);
    });
    timeline::StageTimelineHooks::current().objectForGid = [](int32_t gid) {
        return GameScene::Instance().get_obj(gid);
    };
    connectTimelinesToSoundAndRig();

    // UI packages: textures and clips the toolkit drops stay with the content system.
    hooks.initUi = [] { resource::UIManager::init(); };

    // Model views: a model's authored actions, else its animation controller.
    presentation::ModelActions::registerType();
    presentation::ModelAnimation::setFinder(presentation::AnimatorActions::finder());
}

}  // namespace host
