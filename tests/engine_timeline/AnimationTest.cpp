/*
 * Checks animation from its smallest part upwards: curves, then an animator that plays states of a
 * controller, then the errors for damaged controller text. The controller is read from JSON, as
 * content would be, and the tests step the animator by calling advance() themselves, without
 * running frames. A step moves the clip time by the step times the state's speed; events and root
 * motion follow from the stretch of clip time covered. They go to a receiver on the same object,
 * or, without one, to the log and the object's transform.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationContent.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveTest, EvaluatesCubicHermiteBetweenKeysAndHoldsOutside) {
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(curve.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(curve.evaluate(0.5f), 0.5f);          // smoothstep midpoint
    EXPECT_FLOAT_EQ(curve.evaluate(0.25f), 0.15625f);     // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(curve.evaluate(2), 1);
    // The line runs from value 0 at time 0 to value 4 at time 2, so its slope is 2 and time 0.5
    // gives 1.
    AnimationCurve line = AnimationCurve::linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.evaluate(0.5f), 1.0f);
    // Tangents scale with the key span: out 2 over a span of 2.
    AnimationCurve steep({{0, 0, 0, 2}, {2, 0, 0, 0}});
    // At the middle of the span the Hermite weight of the out tangent is t^3 - 2t^2 + t = 0.125.
    // Times the tangent 2 and the span 2 this gives 0.5; without the span it would be 0.25.
    EXPECT_FLOAT_EQ(steep.evaluate(1), 2 * 0.125f * 2);
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(3), 0);
}

class AnimatorTest : public EngineTest {
protected:
    // Run moves x by 4 over a clip length of 2, and its state plays at speed 2. One unit of
    // advance() is thus 2 of clip time and 4 of x, from which the numbers in the tests follow.
    std::shared_ptr<engine::AnimatorController> controller() {
        return engine::readAnimatorController(R"({
          "type": "AnimatorController", "defaultState": "Idle",
          "clips": [
            { "name": "hero@idle", "length": 1, "loop": true },
            { "name": "hero@run", "length": 2, "rootMotion": { "x": [[0, 0], [2, 4]] },
              "events": [ { "time": 0.5, "function": "Step", "parameter": "3#true" } ] } ],
          "states": [ { "name": "Idle", "clip": "hero@idle" }, { "name": "Run", "clip": "hero@run", "speed": 2 } ]
        })", "hero");
    }
};

// Takes both events and root motion, and so stands in for the animator's own handling of the
// motion. Deltas are summed, since each step reports only its own part.
struct Receiver : engine::Behaviour, engine::AnimationEventReceiver, engine::RootMotionHandler {
    std::vector<std::string> events;
    glm::vec3 moved{0};
    bool onAnimationEvent(std::string_view function, std::string_view parameter) override {
        // The result tells the caller whether the event was handled, so an unknown function name
        // must give false.
        if (function != "Step") return false;
        events.push_back(std::string(parameter));
        return true;
    }
    void onAnimatorMove(const glm::vec3& delta) override { moved += delta; }
};

TEST_F(AnimatorTest, PlaysStatesWithSpeedNormalizedTimeEventsAndRootMotionToTheHandler) {
    auto go = engine::GameObject::create("hero");
    auto animator = go->addComponent<engine::Animator>();
    animator->setController(controller());
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_EQ(animator->animationClips().size(), 2u);
    auto receiver = go->addComponent<Receiver>();
    ASSERT_TRUE(animator->play("Run"));
    animator->advance(0.2f);  // state speed 2: clip time 0.4
    // Normalized time is the clip time over the clip length: 0.4 / 2 = 0.2.
    EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-6);
    EXPECT_TRUE(receiver->events.empty());
    animator->advance(0.1f);  // clip time 0.6: passes the event at 0.5
    EXPECT_EQ(receiver->events, std::vector<std::string>{"3#true"});
    // Clip time 0.6 at 2 units of x each gives 1.2, reported in two parts of 0.8 and 0.4.
    EXPECT_NEAR(receiver->moved.x, 1.2f, 1e-5);
    EXPECT_EQ(go->transform()->position(), glm::vec3(0));  // the handler moves, not the animator
    // An unknown state and a missing controller are not exceptions: play() returns false and logs
    // a message.
    EXPECT_FALSE(animator->play("Fly"));
    EXPECT_TRUE(log.contains("State could not be found: Fly"));
    auto bare = engine::GameObject::create("bare")->addComponent<engine::Animator>();
    EXPECT_FALSE(bare->play("Run"));
    EXPECT_TRUE(log.contains("Animator is not playing an AnimatorController"));
}

TEST_F(AnimatorTest, WithoutHandlerRootMotionMovesTheObjectAndCrossFadeBlends) {
    auto go = engine::GameObject::create("hero");
    auto animator = go->addComponent<engine::Animator>();
    animator->setController(controller());
    animator->play("Run");
    animator->advance(0.25f);  // clip 0.5 → x 1
    EXPECT_NEAR(go->transform()->position().x, 1.0f, 1e-5);
    // The blend lasts as long as the single step of 0.5 that follows, so the transition is over
    // exactly at its end and Idle is the current state.
    ASSERT_TRUE(animator->crossFade("Idle", 0.5f));
    EXPECT_TRUE(animator->isInTransition());
    animator->advance(0.5f);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // An event with no receiver is reported.
    EXPECT_TRUE(log.contains("AnimationEvent 'Step' on animation 'hero@run' has no receiver!"));
}

// Each error is matched as a part of the message, so the surrounding wording may change but the
// place must stay. The lone brace fails at column 2, just behind the last character.
TEST(AnimationContentTest, DamagedControllersFailWithThePlace) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{", "line 1, column 2"},
        {R"({"type": "AnimatorController", "states": [{}]})", "states[0]: \"name\" is missing"},
        {R"({"type": "AnimatorController", "states": [{"name": "A", "clip": "x"}]})", "states[0].clip: no clip named"},
        {R"({"type": "AnimatorController", "clips": [{"name": "c", "rootMotion": {"x": []}}], "states": []})",
         "clips[0].rootMotion.x: a curve needs at least one key"},
        {R"({"type": "Other", "states": []})", "\"type\" is not \"AnimatorController\""},
    };
    for (const auto& c : cases) {
        try {
            engine::readAnimatorController(c.text, "x");
            // Reached only when the damaged text was accepted. The text is printed because it is
            // what identifies the case.
            ADD_FAILURE() << c.text;
        } catch (const engine::ContentFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos) << error.what();
        }
    }
}

}  // namespace
