// Gestures reaching the game table: the Launcher's input hook hands InputHandler's lists to
// "si_down" and the rest with the table as self, and runs the recognizer before
// "lateUpdate".
#include "HostTest.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputDevice.h"
#include "engine/scene/Scenes.h"
#include "host/boot/Composition.h"
#include "host/boot/Launcher.h"
#include "host/boot/LauncherHooks.h"
#include "input/InputHandler.h"
#include "input/InputManager.h"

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

class GestureForwardingTest : public HostTest {
protected:
    // A fixed screen size keeps the touch coordinates below independent of earlier tests.
    GestureForwardingTest() { engine::Screen::setSize(1000, 800); }
    ~GestureForwardingTest() override {
        // The hooks and loadMainChunk are static and HostTest does not reset them, so changes made
        // here would reach later tests.
        host::LauncherHooks::current() = {};
        host::Launcher::loadMainChunk = true;
    }
    std::string calls() { return global("table.concat(calls, ' ')").asString(); }
};

TEST_F(GestureForwardingTest, TheLauncherForwardsTheListsBeforeLateUpdateAndTearsInputDown) {
    content::Assets::setHotUpdate(false);
    host::composeHost();
    // Set before the Launcher exists, so that its boot leaves the game table to the recorder.
    host::Launcher::loadMainChunk = false;
    auto start = engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene");
    engine::Scenes::setActiveScene(start);
    auto launcher = engine::GameObject::create("Launcher")->addComponent<host::Launcher>();
    frame();
    ASSERT_EQ(launcher->bootState(), host::Launcher::BootState::Done) << launcher->bootError();
    ASSERT_TRUE(InputHandler::Registered());
    EXPECT_TRUE(InputHandler::Registered()->inited);
    // The Launcher starts the VM during boot, so the recorder can be loaded only after the state
    // is Done.
    lua(kRecorder);
    engine::InputDevice::touchDown(4, {100, 100});
    engine::InputDevice::touchDown(5, {300, 100});
    frame(1.0 / 16);
    EXPECT_EQ(calls(), "down:2:4:5 late");
    lua("calls = {}");
    frames(3, 1.0 / 16);
    // Only finger 5 moves, so the slide list has one record while the holding list still has two.
    engine::InputDevice::touchMove(5, {400, 100});
    frame(1.0 / 16);
    engine::InputDevice::touchUp(4);
    engine::InputDevice::touchUp(5);
    frame(1.0 / 16);
    // Five frames, each closed by "late". The first reports nothing, the second starts the hold,
    // the third repeats it with Stay set (the "~"), the fourth adds the slide of finger 5 after
    // the hold, and the fifth reports both fingers up.
    EXPECT_EQ(calls(), "late hold:2:4:5 late hold:2:4~:5~ late hold:2:4~:5~ slide:1:5 late up:2:4:5 late");
    engine::Player::quit();
    EXPECT_TRUE(InputManager::Down().empty());  // InputManager.Destory on the Launcher's destruction
}

}  // namespace
