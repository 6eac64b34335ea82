// InputHandler handing the recognizer's Down, Up, Holding and Sliding lists to its listener.
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputDevice.h"
#include "engine/ui/UiObjects.h"
#include "engine/ui/UiStage.h"
#include "engine/time/Player.h"
#include "input/InputHandler.h"
#include "input/InputRuntime.h"
#include "input/InputManager.h"
#include "support/EngineTest.h"

namespace {

using input::InputDataList;
using input::InputHandler;
using input::InputManager;

// Every list as "name:count:id[~]" for each record.
class Recorder final : public input::GestureListener {
public:
    void down(InputDataList& datas) override { note("down", datas); }
    void up(InputDataList& datas) override { note("up", datas); }
    void holding(InputDataList& datas) override { note("hold", datas); }
    void sliding(InputDataList& datas) override { note("slide", datas); }

    // Emptying the list on each call makes every check cover just what arrived since the one
    // before.
    std::string take() {
        std::string joined;
        for (const auto& call : calls) joined += (joined.empty() ? "" : " ") + call;
        calls.clear();
        return joined;
    }

private:
    // The record count comes first, so two records in one call ("down:2:0:1") differ from two
    // calls with one record each.
    void note(const std::string& name, InputDataList& datas) {
        std::string text = name + ":" + std::to_string(datas.size());
        for (const auto& record : datas) text += ":" + std::to_string(record.Id) + (record.Stay ? "~" : "");
        calls.push_back(text);
    }
    std::vector<std::string> calls;
};

class InputHandlerTest : public EngineTest {
protected:
    // An exact binary fraction, so sums of frame times carry no rounding and the hold begins in a
    // predictable frame.
    static constexpr double kStep = 1.0 / 16;

    InputHandlerTest() {
        runtimes.add<input::InputRuntime>();
        engine::Screen::setSize(1000, 800);
        engine::Player::addSystem(engine::PlayerPhase::PreLateUpdate, &InputManager::Update);
        // The member initializer of recorder has run before this body, so the pointer is already
        // set here.
        InputHandler::Instance()->setListener(recorder);
    }

    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(InputHandlerTest, ForwardsDownUpHoldingAndSlidingOnceEachAndDropsTheOthers) {
    InputHandler::Instance()->init();
    InputHandler::Instance()->init();  // registers once
    engine::InputDevice::touchDown(0, {100, 100});
    engine::InputDevice::touchDown(1, {300, 100});
    frame(kStep);
    EXPECT_EQ(recorder->take(), "down:2:0:1");
    // The first of the three frames is too early for a hold; the second, 1/8 s after the press,
    // begins it and the third continues it. That gives two calls.
    frames(3, kStep);
    EXPECT_EQ(recorder->take(), "hold:2:0:1 hold:2:0~:1~");
    // Finger 1 alone jumps 100 px. Its hold still goes on in that frame, beside the slide that
    // begins, while finger 0 just keeps holding.
    engine::InputDevice::touchMove(1, {400, 100});
    frame(kStep);
    EXPECT_EQ(recorder->take(), "hold:2:0~:1~ slide:1:1");
    engine::InputDevice::touchUp(0);
    engine::InputDevice::touchUp(1);
    frame(kStep);
    EXPECT_EQ(recorder->take(), "up:2:0:1");  // Click and the rest are not forwarded
}

TEST_F(InputHandlerTest, OverTheUserInterfaceOnlySlidingGetsThrough) {
    InputHandler::Instance()->init();
    engine::InputDevice::setPointerOverUI(true);
    engine::InputDevice::touchDown(0, {100, 100});
    // Long enough for Down and several Holding records, none of which may reach the listener.
    frames(4, kStep);
    engine::InputDevice::touchMove(0, {200, 100});
    frame(kStep);
    // The second move continues the slide, hence the "~" in the last call. The release after it is
    // dropped like the press.
    engine::InputDevice::touchMove(0, {300, 100});
    frame(kStep);
    engine::InputDevice::touchUp(0);
    frame(kStep);
    EXPECT_EQ(recorder->take(), "slide:1:0 slide:1:0~");
}

TEST_F(InputHandlerTest, APressOnAnObjectOfTheStageIsTheUisAndOneBesideItTheGames) {
    InputHandler::Instance()->init();
    auto button = engine::GameObject::create("button")->addComponent<engine::ui::UiButton>();
    // The stage counts y from the top and touches count it from the bottom. On a screen 800 high,
    // a touch at y = 100 lies 700 from the top, inside the button's 650 to 750; x = 100 lies
    // inside 50 to 150.
    button->x = 50, button->y = 650, button->width = 100, button->height = 100;  // top-left origin
    engine::ui::UiStage::addChild(button);
    engine::InputDevice::touchDown(0, {100, 100});  // bottom-left origin: on the button
    frame(kStep);
    engine::InputDevice::touchUp(0);
    frame(kStep);
    EXPECT_EQ(recorder->take(), "");
    // x = 500 is well right of the button's edge at 150, so this press goes to the listener.
    engine::InputDevice::touchDown(0, {500, 100});
    frame(kStep);
    EXPECT_EQ(recorder->take(), "down:1:0");
}

TEST_F(InputHandlerTest, WithoutAListenerTheListsGoNowhere) {
    // Replaces the recorder set by the fixture. The frames below still produce Down, Holding and
    // Up, so the handler has to cope with a null listener at each of them.
    InputHandler::Instance()->setListener(nullptr);
    InputHandler::Instance()->init();
    engine::InputDevice::touchDown(0, {100, 100});
    frames(4, kStep);
    engine::InputDevice::touchUp(0);
    frame(kStep);
    EXPECT_EQ(recorder->take(), "");
}

TEST_F(InputHandlerTest, DestoryLetsInitRegisterAgain) {
    auto handler = InputHandler::Instance();
    handler->init();
    // Both calls are needed: this one empties the event lists, the next resets the handler's
    // inited flag, without which init() would not register again.
    InputManager::Destory();
    handler->Destory();
    EXPECT_FALSE(handler->inited);
    handler->init();
    // Exactly one handler: the old registration is gone and the new one was made once.
    EXPECT_EQ(InputManager::Down().size(), 1u);
    EXPECT_TRUE(InputManager::Click().empty());
}

}  // namespace
