// The engine's input device: what a frame sees of fed touches and mouse buttons.
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputDevice.h"
#include "support/EngineTest.h"

namespace {

using engine::Input;
using engine::InputDevice;

// touches() and buttons() turn what Input reports into one text, so a single comparison checks
// count, order, phase and position together.
class InputDeviceTest : public EngineTest {
protected:
    // The touches of the frame as "id:phase@x,y", in order.
    std::string touches() {
        std::string text;
        for (int i = 0; i < Input::touchCount(); ++i) {
            auto t = Input::getTouch(i);
            // The cast drops fractions, so 10.9 would read as 10; the positions fed here are whole
            // numbers and lose nothing.
            text += (i ? " " : "") + std::to_string(t.fingerId) + ":" + engine::touchPhaseName(t.phase) + "@" +
                    std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
        }
        return text;
    }
    // The middle word is present in either state, so an idle button reads "-", the frame of a
    // press "down held" and the frame of a release "- up".
    std::string buttons(int b) {
        return std::string(Input::getMouseButtonDown(b) ? "down " : "") + (Input::getMouseButton(b) ? "held" : "-") +
               (Input::getMouseButtonUp(b) ? " up" : "");
    }
};

TEST_F(InputDeviceTest, TouchesGoThroughTheirPhasesOnePerFrame) {
    InputDevice::touchDown(3, {10, 20});
    InputDevice::touchMove(3, {12, 20});  // moved in the frame of the press: still Began
    frame();
    EXPECT_EQ(touches(), "3:Began@12,20");
    frame();
    EXPECT_EQ(touches(), "3:Stationary@12,20");
    InputDevice::touchDown(4, {50, 50});
    InputDevice::touchMove(3, {15, 25});
    frame();
    EXPECT_EQ(touches(), "3:Moved@15,25 4:Began@50,50");
    InputDevice::touchMove(3, {15, 25});  // a move to where it is: Stationary
    // The position given with the release wins over the last one known: Ended reports 55,50, not
    // the 50,50 of the press.
    InputDevice::touchUp(4, glm::vec2(55, 50));
    frame();
    EXPECT_EQ(touches(), "3:Stationary@15,25 4:Ended@55,50");
    // A cancel brings no position, so the touch keeps its last one, 15,25. Finger 4 is already
    // gone here, as Ended was its last frame.
    InputDevice::touchCancel(3);
    frame();
    EXPECT_EQ(touches(), "3:Canceled@15,25");
    frame();
    EXPECT_EQ(touches(), "");
    // An index equal to touchCount() throws, so callers must check the count first.
    EXPECT_THROW(Input::getTouch(0), std::out_of_range);
}

TEST_F(InputDeviceTest, AReleaseInThePressFrameWaitsAndSoDoLaterEventsOfThatFinger) {
    InputDevice::touchDown(1, {10, 10});
    // The second press of finger 1 has to queue behind this release, which spreads the three
    // events over three frames: Began, Ended, Began. Finger 2 has no part in that queue and begins
    // in the first frame.
    InputDevice::touchUp(1);
    InputDevice::touchDown(1, {30, 30});
    InputDevice::touchDown(2, {70, 70});
    frame();
    EXPECT_EQ(touches(), "1:Began@10,10 2:Began@70,70");
    frame();
    EXPECT_EQ(touches(), "1:Ended@10,10 2:Stationary@70,70");
    frame();
    // The new touch of finger 1 is listed after finger 2, because order follows when a touch began
    // and not its id.
    EXPECT_EQ(touches(), "2:Stationary@70,70 1:Began@30,30");
}

TEST_F(InputDeviceTest, EventsThatDoNotFitAreIgnored) {
    InputDevice::touchMove(9, {1, 1});
    InputDevice::touchUp(9);
    InputDevice::touchCancel(9);
    // A release without a press must not raise the "up" flag either; buttons(0) below would then
    // read "- up".
    InputDevice::mouseUp(0);
    InputDevice::mouseDown(7, {1, 1});  // no such button
    frame();
    EXPECT_EQ(touches(), "");
    EXPECT_EQ(buttons(0), "-");
    InputDevice::touchDown(9, {5, 5});
    frame();
    InputDevice::touchDown(9, {8, 5});  // already down: a move
    frame();
    EXPECT_EQ(touches(), "9:Moved@8,5");
}

TEST_F(InputDeviceTest, MouseButtonsArePressedHeldAndReleased) {
    InputDevice::mouseDown(1, {40, 60});
    InputDevice::mouseUp(1);  // waits for the next frame
    frame();
    EXPECT_EQ(buttons(1), "down held");
    EXPECT_EQ(Input::mousePosition(), glm::vec3(40, 60, 0));
    EXPECT_EQ(buttons(0), "-");
    frame();
    EXPECT_EQ(buttons(1), "- up");
    // With no button down a move still updates mousePosition() while the button states stay idle.
    InputDevice::mouseMove({41, 61});
    frame();
    EXPECT_EQ(buttons(1), "-");
    EXPECT_EQ(Input::mousePosition(), glm::vec3(41, 61, 0));
    // Button numbers outside 0 to 2 read as false, unlike a bad touch index, which throws.
    EXPECT_FALSE(Input::getMouseButton(-1));
    EXPECT_FALSE(Input::getMouseButtonDown(3));
}

TEST_F(InputDeviceTest, PointerOverUIComesFromTheDeviceFlagOrTheToolkitsQuery) {
    EXPECT_FALSE(Input::isPointerOverUI());
    InputDevice::setPointerOverUI(true);
    EXPECT_TRUE(Input::isPointerOverUI());
    InputDevice::setPointerOverUI(false);
    bool overUi = true;
    // The device flag is lowered first, so the query alone decides. It is asked on every read:
    // changing overUi changes the answer with no frame in between.
    Input::setPointerOverUIQuery([&] { return overUi; });
    EXPECT_TRUE(Input::isPointerOverUI());
    overUi = false;
    EXPECT_FALSE(Input::isPointerOverUI());
}

TEST_F(InputDeviceTest, ASourceFeedsAtTheStartOfEachFrame) {
    std::vector<double> times;
    InputDevice::setSource([&](double now) {
        times.push_back(now);
        if (times.size() == 2) InputDevice::touchDown(0, {1, 2});
    });
    frame(0.5);
    EXPECT_EQ(Input::touchCount(), 0);
    frame(0.5);
    EXPECT_EQ(touches(), "0:Began@1,2");  // fed and seen in the same frame
    // The source is called once per frame, and the time it gets already includes that frame's
    // step: 0.5, then 1.0.
    EXPECT_EQ(times, (std::vector<double>{0.5, 1.0}));
}

}  // namespace
