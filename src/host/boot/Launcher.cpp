#include "host/boot/Launcher.h"

#include <fmt/format.h>

#include "content/config/Assets.h"
#include "content/config/LauncherParam.h"
#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "host/boot/LauncherHooks.h"
#include "host/game/GameScene.h"
#include "host/game/ObjectSpawn.h"
#include "script/startup/LuaHelper.h"

namespace host {
namespace {

template <class F>
void run(const F& hook) {
    if (hook) hook();
}

// The seconds since start in the engine's default float text form ("start1.5").
std::string secondsSinceStart() { return fmt::format("{}", static_cast<float>(engine::Time::realtimeSinceStartup())); }

}  // namespace

LauncherHooks& LauncherHooks::current() {
    static LauncherHooks hooks;
    return hooks;
}

void Launcher::start() {
    // A duplicate destroys itself when it awakes; it must not boot a second host.
    if (!isRegisteredInstance()) return;
    bootRoutine_ = startRoutine(boot());
}

engine::Routine Launcher::boot() {
    try {
        auto& hooks = LauncherHooks::current();
        if (hooks.initializeContent) co_await hooks.initializeContent();
        engine::Application::setTargetFrameRate(30);
        engine::Application::setSleepTimeout(engine::SleepTimeoutNeverSleep);
        engine::Log::info("start" + secondsSinceStart());
        initManager();
        content::LauncherParam::launcherParam();  // must exist; made with defaults when missing
        if (!content::Assets::hotUpdate()) init();
        // Otherwise the start-up content update checks the server and calls init() itself.
    } catch (const std::exception& e) {
        bootError_ = e.what();
        engine::Log::exception(e);
    }
}

Launcher::BootState Launcher::bootState() const {
    if (!bootError_.empty()) return BootState::Failed;
    return bootRoutine_.isDone() ? BootState::Done : BootState::Running;
}

void Launcher::initManager() {
    auto& hooks = LauncherHooks::current();
    run(hooks.initUi);
    run(hooks.initSceneManager);
}

void Launcher::init() {
    run(LauncherHooks::current().initResolution);
    engine::Log::info("init:" + secondsSinceStart());
    if (!content::Assets::hotUpdate()) initShader();
    initLua();
}

void Launcher::initShader() { run(LauncherHooks::current().loadShaders); }

void Launcher::initLua() {
    script::LuaHelper::Instance().init(loadMainChunk);
    ObjectSpawn::init();
    run(LauncherHooks::current().initInput);
}

void Launcher::update() {
    if (!isRegisteredInstance()) return;
    GameScene::Instance().update();
    run(LauncherHooks::current().platformFrame);
}

void Launcher::fixedUpdate() {
    if (!isRegisteredInstance()) return;
    GameScene::Instance().fixedUpdate();
}

void Launcher::lateUpdate() {
    if (!isRegisteredInstance()) return;
    // Gestures of a frame reach the scripts before that frame's "lateUpdate".
    run(LauncherHooks::current().gestureFrame);
    GameScene::Instance().lateUpdate();
}

void Launcher::onApplicationPause(bool paused) {
    if (isRegisteredInstance()) GameScene::Instance().appPause(paused);
}

void Launcher::onApplicationQuit() {
    if (isRegisteredInstance()) GameScene::Instance().shutDown();
}

void Launcher::onDestroy() {
    // Only the registered Launcher owns the VM; a destroyed duplicate leaves it alone.
    bool owner = isRegisteredInstance();
    SingletonComponent::onDestroy();
    if (!owner) return;
    script::LuaHelper::Instance().shutdown();
    run(LauncherHooks::current().teardownInput);
    GameScene::Instance()._peerTable = {};
}

}  // namespace host
