// Clicks, double clicks, holds and multi-clicks: the timing rules of the recognizer.
#include "GestureTest.h"

namespace {

using input::InputManager;

TEST_F(GestureTest, HoldThenReleaseIsAClickAndAQuickSecondTapIsADoubleClick) {
    settle(0);
    press(0, {100, 100});
    EXPECT_EQ(step(), "Down 0");
    EXPECT_EQ(step(), "");         // 1/16 s: neither a slide nor a hold yet
    EXPECT_EQ(step(), "Hold 0");   // 1/8 s: the hold begins
    EXPECT_EQ(step(), "Hold 0~");
    release(0);
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");  // held 0.25 s <= 0.3 s
    press(0, {110, 100});
    EXPECT_EQ(step(), "Down 0,Multi 0");
    release(0);
    // 1/8 s after the click: a double click instead of a click, never with it.
    EXPECT_EQ(step(), "Up 0,Multi 0,DClick 0");
}

TEST_F(GestureTest, RecordsCarryThePressPositionExceptDownAndUp) {
    settle(0);
    press(0, {100, 200});
    step();
    steps(2);
    release(0, {120, 210});
    step();
    ASSERT_EQ(records.size(), 5u);  // Down, Hold, Up, Click, MultiClick
    const auto& down = records[0];
    EXPECT_EQ(down.Start, glm::vec3(0));
    EXPECT_EQ(down.Current, glm::vec3(100, 200, 0));
    EXPECT_FALSE(down.Stay);
    EXPECT_EQ(records[1].Start, glm::vec3(100, 200, 0));   // Hold
    EXPECT_EQ(records[2].Start, glm::vec3(0));             // Up
    EXPECT_EQ(records[2].Current, glm::vec3(120, 210, 0));
    EXPECT_EQ(records[3].Start, glm::vec3(100, 200, 0));   // Click
    EXPECT_EQ(records[3].Current, glm::vec3(120, 210, 0));
    // Frame and Time come from the engine clock when the record is made.
    EXPECT_EQ(records[3].Frame, static_cast<int32_t>(engine::Time::frameCount()));
    EXPECT_EQ(records[3].Time, static_cast<float>(engine::Time::realtimeSinceStartup()));
}

TEST_F(GestureTest, TheFirstQuickReleaseOfANewPointerIdIsADoubleClick) {
    frames(10);  // the id's state is made at its first press, with clickTime = that time
    press(5, {100, 100});
    EXPECT_EQ(step(), "Down 5");
    release(5);
    EXPECT_EQ(step(), "Up 5,DClick 5");
}

TEST_F(GestureTest, APressLongerThanTheClickIntervalYieldsOnlyUp) {
    settle(0);
    press(0, {100, 100});
    step();
    EXPECT_EQ(steps(5), " | Hold 0 | Hold 0~ | Hold 0~ | Hold 0~");
    release(0);
    EXPECT_EQ(step(), "Up 0");  // 0.375 s > 0.3 s
}

TEST_F(GestureTest, SettingsChangeTheTimings) {
    settle(0);
    InputManager::SetHoldingMinTime(0.25f);
    InputManager::SetClickInterval(0.5f);
    press(0, {100, 100});
    step();
    EXPECT_EQ(steps(5), " |  |  | Hold 0 | Hold 0~");
    release(0);
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");  // 0.375 s <= 0.5 s
}

TEST_F(GestureTest, MultiClickHoldsTheNewestClickOfEveryIdUntilItExpires) {
    settle(0);
    settle(1, {300, 100});
    press(0, {100, 100});
    press(1, {300, 100});
    EXPECT_EQ(step(), "Down 0,Down 1");
    release(0);
    release(1);
    EXPECT_EQ(step(), "Up 0,Up 1,Click 0,Click 1,Multi 0,Multi 1");
    float firstClick = records.back().Time;
    // No pointer in use: MultiClick alone keeps firing while its entries are at most 0.3 s old.
    EXPECT_EQ(steps(4), "Multi 0,Multi 1 | Multi 0,Multi 1 | Multi 0,Multi 1 | Multi 0,Multi 1");
    press(0, {100, 100});
    EXPECT_EQ(step(), "Down 0");  // 0.3125 s: both entries expired
    frames(8);                    // id 0's last click is now long gone
    release(0);
    EXPECT_EQ(step(), "Up 0");    // held 0.5625 s: no click
    press(1, {300, 100});
    step();
    release(1);
    EXPECT_EQ(step(), "Up 1,Click 1,Multi 1");
    press(1, {300, 100});
    step();
    release(1);
    // A double click does not enter the list; the entry of id 1 stays the earlier click.
    EXPECT_EQ(step(), "Up 1,Multi 1,DClick 1");
    EXPECT_EQ(InputManager::MultiClickEvents().size(), 1u);
    EXPECT_GT(InputManager::MultiClickEvents()[0].Time, firstClick);
}

TEST_F(GestureTest, ANewerClickReplacesItsIdsEntryInMultiClick) {
    settle(0);
    InputManager::SetDoubleClickInterval(0);  // every quick tap is a Click
    for (int i = 0; i < 2; ++i) {
        press(0, {100, 100});
        step();
        release(0, {100 + 10.0f * i, 100});
        step();
    }
    ASSERT_EQ(InputManager::MultiClickEvents().size(), 1u);
    EXPECT_EQ(InputManager::MultiClickEvents()[0].Current.x, 110);
}

TEST_F(GestureTest, WithEnableInputOffNothingIsClearedOrDispatched) {
    settle(0);
    press(0, {100, 100});
    EXPECT_EQ(step(), "Down 0");
    InputManager::SetEnableInput(false);
    release(0);
    EXPECT_EQ(steps(3), " |  | ");
    InputManager::SetEnableInput(true);
    // The lists are cleared before anything is dispatched; the release went by unseen.
    EXPECT_EQ(step(), "");
    EXPECT_TRUE(InputManager::FindStateInfo(0) != nullptr);
}

TEST_F(GestureTest, DestoryDropsTheHandlersButKeepsStatesAndSettings) {
    InputManager::SetClickInterval(0.5f);
    press(3, {100, 100});
    step();
    InputManager::Destory();
    EXPECT_TRUE(InputManager::Down().empty());
    EXPECT_TRUE(InputManager::Sliding().empty());
    release(3);
    EXPECT_EQ(step(), "");
    EXPECT_NE(InputManager::FindStateInfo(3), nullptr);
    EXPECT_EQ(InputManager::ClickInterval(), 0.5f);
}

TEST_F(GestureTest, TheMouseStandsInWhenThereIsNoTouch) {
    engine::InputDevice::mouseDown(0, {100, 100});
    EXPECT_EQ(step(), "Down 0");
    EXPECT_EQ(steps(3), " | Hold 0 | Hold 0~");  // held counts as moved every frame
    engine::InputDevice::mouseUp(0);
    // Button 0's state was made at its press, so its first quick release is a double click.
    EXPECT_EQ(step(), "Up 0,DClick 0");
    // Unused buttons report cancelled: states exist, records do not.
    EXPECT_NE(InputManager::FindStateInfo(2), nullptr);
    // While a finger is down the mouse is not read.
    press(7, {500, 500});
    engine::InputDevice::mouseDown(1, {10, 10});
    EXPECT_EQ(step(), "Down 7");
}

}  // namespace
