// Slides, the valid area, cancelled touches, the pick selector and the debug lines.
#include "GestureTest.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"

namespace {

using input::InputManager;

TEST_F(GestureTest, TheSlideTestIsASpeedTestOverTheLastTenthOfASecond) {
    settle(0);
    press(0, {100, 100});
    EXPECT_EQ(step(), "Down 0");
    move(0, {300, 100});
    EXPECT_EQ(step(), "");  // the first sample has nothing to compare with, however far it went
    move(0, {310, 100});
    EXPECT_EQ(step(), "Slide 0");   // 10 px since the oldest sample in the window
    EXPECT_EQ(step(), "Slide 0~");  // standing still continues the slide
    release(0);
    EXPECT_EQ(step(), "Up 0");  // never a click after a slide
}

TEST_F(GestureTest, ASlowDragHoldsAndAFastMoveTurnsTheHoldIntoASlide) {
    settle(0);
    press(0, {100, 100});
    step();
    std::string seen;
    for (int i = 1; i <= 4; ++i) {
        move(0, {100.0f + 6 * i, 100});  // 6 px per 1/16 s: the window never sees 10 px
        seen += step() + "|";
    }
    EXPECT_EQ(seen, "|Hold 0|Hold 0~|Hold 0~|");
    move(0, {200, 100});
    EXPECT_EQ(step(), "Hold 0~,Slide 0");  // in that frame both, then only slides
    move(0, {201, 100});
    EXPECT_EQ(step(), "Slide 0~");
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Start, glm::vec3(100, 100, 0));
    EXPECT_EQ(records.back().Current, glm::vec3(201, 100, 0));
}

TEST_F(GestureTest, TheSampleWindowFollowsSlidingMinTime) {
    settle(0);
    InputManager::SetSlidingMinTime(0.2f);
    press(0, {100, 100});
    step();
    std::string seen;
    for (int i = 1; i <= 3; ++i) {
        move(0, {100.0f + 6 * i, 100});
        seen += step() + "|";
    }
    // With a window of 0.2 s, 6 px per frame reach 12 px by the third sample.
    EXPECT_EQ(seen, "|Hold 0|Hold 0~,Slide 0|");
}

TEST_F(GestureTest, PressesOutsideTheValidAreaAreIgnoredButReleasesCountAnywhere) {
    InputManager::SetValidRect({0, 0, 0.5f, 1});  // the left half of 1000 x 800
    settle(0);
    press(0, {700, 100});
    EXPECT_EQ(step(), "");
    move(0, {750, 100});
    EXPECT_EQ(step(), "");
    // The release is judged against the previous press (over a second ago): Up only.
    release(0);
    EXPECT_EQ(step(), "Up 0");
    // A press inside and a quick release outside is a click.
    press(0, {100, 100});
    step();
    release(0, {900, 100});
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");
}

TEST_F(GestureTest, TheUpperEdgesOfTheValidAreaAreOutside) {
    settle(0);
    struct Case {
        glm::vec2 position;
        bool counts;
    };
    const Case cases[] = {
        {{999, 799}, true}, {{1000, 400}, false}, {{1500, 400}, false},
        {{500, 800}, false}, {{-20, -20}, true},  // clamps to the lower edge, which is inside
    };
    for (const auto& c : cases) {
        press(0, c.position);
        EXPECT_EQ(step(), c.counts ? "Down 0" : "") << c.position.x << "," << c.position.y;
        release(0);
        frames(16);
    }
}

TEST_F(GestureTest, ACancelledTouchKeepsItsFlagsUntilTheNextRelease) {
    settle(0);
    press(0, {100, 100});
    step();
    steps(2);  // the hold has begun
    cancel(0);
    EXPECT_EQ(step(), "");  // no Up
    ASSERT_NE(InputManager::FindStateInfo(0), nullptr);
    EXPECT_TRUE(InputManager::FindStateInfo(0)->holdingState);
    frames(16);
    press(0, {100, 100});
    EXPECT_EQ(step(), "Down 0");
    EXPECT_EQ(step(), "Hold 0~");  // the old hold goes on at once
    release(0);
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");
    EXPECT_FALSE(InputManager::FindStateInfo(0)->holdingState);
}

class PickGestureTest : public GestureTest {
protected:
    PickGestureTest() {
        left = engine::GameObject::create("left");
        right = engine::GameObject::create("right");
        InputManager::SetPickSelector([this](glm::vec3 pos) -> std::shared_ptr<engine::Object> {
            return pos.x < 500 ? left : right;
        });
    }
    std::shared_ptr<engine::GameObject> left, right;
};

TEST_F(PickGestureTest, LeavingThePressedObjectCancelsClicksAndNewHolds) {
    settle(0);
    press(0, {100, 100});
    step();
    release(0, {700, 100});
    EXPECT_EQ(step(), "Up 0");  // released over another object
    frames(16);
    press(0, {100, 100});
    step();
    move(0, {700, 100});
    EXPECT_EQ(steps(3), " |  | ");  // over the other object: no hold, no slide
    move(0, {100, 100});
    EXPECT_EQ(step(), "Slide 0");   // back over its own object, fast
    release(0);
    step();
    frames(16);
    press(0, {100, 100});
    step();
    EXPECT_EQ(steps(2), " | Hold 0");
    move(0, {700, 100});
    EXPECT_EQ(step(), "Hold 0~");  // a hold begun goes on anywhere; no slide starts elsewhere
}

TEST_F(PickGestureTest, AQuickTapOnAnotherObjectIsAClickNotADoubleClick) {
    settle(0);
    press(0, {100, 100});
    step();
    release(0);
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");
    press(0, {700, 100});
    step();
    release(0);
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");
    press(0, {700, 100});
    step();
    release(0);
    EXPECT_EQ(step(), "Up 0,Multi 0,DClick 0");  // the same object twice
}

TEST_F(PickGestureTest, ADestroyedObjectCountsAsNone) {
    InputManager::SetPickSelector([this](glm::vec3) -> std::shared_ptr<engine::Object> {
        return left->isDestroyed() ? nullptr : left;
    });
    settle(0);
    press(0, {100, 100});
    step();
    engine::destroyImmediate(left);
    release(0);
    EXPECT_EQ(step(), "Up 0,Click 0,Multi 0");  // pressed on it, released over none: the same
}

TEST_F(GestureTest, DebugMessageLogsEveryRecord) {
    settle(0);
    InputManager::SetDebugMessage(true);
    press(0, {100, 200});
    step();
    move(0, {150, 200});
    step();
    move(0, {180, 200});
    step();
    release(0);
    step();
    auto lines = log.texts(engine::LogSeverity::Warning);
    std::vector<std::string> expected = {
        "Down: Id=0 Pos=(100.00, 200.00, 0.00)",
        "Sliding: Id=0 Begin=(100.00, 200.00, 0.00) End=(180.00, 200.00, 0.00)",
        "Up: Id=0 Pos=(180.00, 200.00, 0.00)",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
