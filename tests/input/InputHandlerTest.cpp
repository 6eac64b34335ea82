// Gestures reaching the game table: InputHandler through GameScene, and the Launcher's
// late frame running the recognizer before "lateUpdate".
#include "content/config/Assets.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputDevice.h"
#include "engine/scene/Scenes.h"
#include "host/boot/Composition.h"
#include "host/boot/Launcher.h"
#include "host/boot/LauncherHooks.h"
#include "host/boot/Subsystems.h"
#include "host/game/GameScene.h"
#include "host/game/LuaPeer.h"
#include "input/InputHandler.h"
#include "input/InputManager.h"
#include "script/startup/LuaHelper.h"
#include "bridge/vm/Lua.h"
#include "support/EngineTest.h"

namespace {

using input::InputHandler;
using input::InputManager;

// Every si_ call as "name:count:id[~]" for each record, kept in the global `calls`.
const char* kRecorder = R"(
    calls = {}
    local function note(name)
        return function(self, list)
            assert(self == peer)
            local parts = { name, list.Count }
            for i = 0, list.Count - 1 do
                parts[#parts + 1] = list[i].Id .. (list[i].Stay and "~" or "")
            end
            calls[#calls + 1] = table.concat(parts, ":")
        end
    end
    peer = { si_down = note("down"), si_up = note("up"), si_holding = note("hold"), si_sliding = note("slide"),
             lateUpdate = function() calls[#calls + 1] = "late" end }
    LuaPeer.SetLuaPeer(peer)
)";

class InputHandlerTest : public EngineTest {
protected:
    static constexpr double kStep = 1.0 / 16;

    InputHandlerTest() {
        runtimes.add<host::Subsystems>();
        host::GameScene::DestroyInstance();
        engine::Screen::setSize(1000, 800);
        script::LuaHelper::setAssetLoader([](const std::string&) -> std::optional<std::string> { return std::nullopt; });
    }
    ~InputHandlerTest() override {
        script::Lua::Shutdown();
        host::GameScene::DestroyInstance();
        script::LuaHelper::setAssetLoader({});
        host::LauncherHooks::current() = {};
        host::Launcher::loadMainChunk = true;
    }
    void lua(const std::string& code) { script::Lua::luaState->doString(code, "=test"); }
    std::string calls() { return script::Lua::luaState->doString("return table.concat(calls, ' ')").front().asString(); }
    void clearCalls() { lua("calls = {}"); }
};

TEST_F(InputHandlerTest, ForwardsDownUpHoldingAndSlidingOnceEachAndDropsTheOthers) {
    script::LuaHelper::Instance().init(false);
    lua(kRecorder);
    engine::Player::addSystem(engine::PlayerPhase::PreLateUpdate, &InputManager::Update);
    InputHandler::Instance()->init();
    InputHandler::Instance()->init();  // registers once
    engine::InputDevice::touchDown(0, {100, 100});
    engine::InputDevice::touchDown(1, {300, 100});
    frame(kStep);
    EXPECT_EQ(calls(), "down:2:0:1");
    clearCalls();
    frames(3, kStep);
    EXPECT_EQ(calls(), "hold:2:0:1 hold:2:0~:1~");
    clearCalls();
    engine::InputDevice::touchMove(1, {400, 100});
    frame(kStep);
    EXPECT_EQ(calls(), "hold:2:0~:1~ slide:1:1");
    clearCalls();
    engine::InputDevice::touchUp(0);
    engine::InputDevice::touchUp(1);
    frame(kStep);
    EXPECT_EQ(calls(), "up:2:0:1");  // Click and the rest are not forwarded
}

TEST_F(InputHandlerTest, OverTheUserInterfaceOnlySlidingGetsThrough) {
    script::LuaHelper::Instance().init(false);
    lua(kRecorder);
    engine::Player::addSystem(engine::PlayerPhase::PreLateUpdate, &InputManager::Update);
    InputHandler::Instance()->init();
    engine::InputDevice::setPointerOverUI(true);
    engine::InputDevice::touchDown(0, {100, 100});
    frames(4, kStep);
    engine::InputDevice::touchMove(0, {200, 100});
    frame(kStep);
    engine::InputDevice::touchMove(0, {300, 100});
    frame(kStep);
    engine::InputDevice::touchUp(0);
    frame(kStep);
    EXPECT_EQ(calls(), "slide:1:0 slide:1:0~");
}

TEST_F(InputHandlerTest, DestoryLetsInitRegisterAgain) {
    script::LuaHelper::Instance().init(false);
    lua(kRecorder);
    auto handler = InputHandler::Instance();
    handler->init();
    InputManager::Destory();
    handler->Destory();
    EXPECT_FALSE(handler->inited);
    handler->init();
    EXPECT_EQ(InputManager::Down().size(), 1u);
    EXPECT_TRUE(InputManager::Click().empty());
}

TEST_F(InputHandlerTest, TheLauncherRunsTheFramePassBeforeLateUpdateAndTearsItDown) {
    content::Assets::setHotUpdate(false);
    host::composeHost();
    host::Launcher::loadMainChunk = false;
    auto start = engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene");
    engine::Scenes::setActiveScene(start);
    auto launcher = engine::GameObject::create("Launcher")->addComponent<host::Launcher>();
    frame();
    ASSERT_EQ(launcher->bootState(), host::Launcher::BootState::Done) << launcher->bootError();
    ASSERT_TRUE(InputHandler::Registered());
    EXPECT_TRUE(InputHandler::Registered()->inited);
    lua(kRecorder);
    engine::InputDevice::touchDown(4, {100, 100});
    frame();
    EXPECT_EQ(calls(), "down:1:4 late");
    engine::Player::quit();
    EXPECT_TRUE(InputManager::Down().empty());  // InputManager.Destory on the Launcher's destruction
}

}  // namespace
