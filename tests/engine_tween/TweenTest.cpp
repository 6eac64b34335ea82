/*
 * Drives tweens through whole frames and checks the values that their setters receive. A tween is
 * registered when it is created, reads its start value at its first step, and from then on writes
 * an eased value in each frame until it completes or is killed. The engine keeps running tweens
 * itself, so a test may drop the handle. Most numbers come from linear easing over a duration of
 * 1, where the value is simply the share of time passed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "support/EngineTest.h"

namespace {

using engine::Ease;
using engine::Tweens;

class TweenTest : public EngineTest {
protected:
    float value = 0;
    // The functions capture the fixture, so these tweens read and write the member value and must
    // not be stepped after the test has ended.
    std::shared_ptr<engine::ValueTween<float>> tweenValue(float end, double duration) {
        return Tweens::to<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
};

TEST_F(TweenTest, LinearTweenFollowsScaledTimeAndEndsExactlyOnce) {
    int completions = 0, kills = 0;
    auto tween = tweenValue(10, 1.0);
    tween->setEase(Ease::Linear).onComplete([&] { ++completions; }).onKill([&] { ++kills; });
    std::vector<float> seen;
    // Four frames of 0.25 fill the duration. The two extra ones show that a finished tween neither
    // writes nor calls back again.
    for (int i = 0; i < 6; ++i) {
        frame(0.25);
        seen.push_back(value);
    }
    EXPECT_FLOAT_EQ(seen[0], 2.5f);
    EXPECT_FLOAT_EQ(seen[1], 5.0f);
    EXPECT_FLOAT_EQ(seen[2], 7.5f);
    // Compared exactly, because the last step must deliver the end value itself and not a rounded
    // interpolation.
    EXPECT_EQ(seen[3], 10.0f);
    EXPECT_EQ(seen[5], 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(tween->isComplete());
    EXPECT_FALSE(tween->isActive());
    EXPECT_EQ(Tweens::count(), 0u);
}

TEST_F(TweenTest, FrameDeltasOfAThirtiethReachTheDuration) {
    int completions = 0;
    tweenValue(1, 0.5)->onComplete([&] { ++completions; });
    // Fifteen thirtieths add up to 0.5 only within rounding. The tween must complete even if the
    // sum falls slightly short, or it would need a sixteenth frame.
    frames(15, 1.0 / 30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartIsReadWhenItFirstAdvances) {
    auto tween = tweenValue(4, 1.0);
    value = 2;  // set after creation, before the first step: the tween starts from here
    frames(2, 0.25);
    // Half of the time has passed, and out-quad gives 1 - (1 - 0.5)^2 = 0.75 of the way from 2 to
    // 4, which is 3.5.
    EXPECT_FLOAT_EQ(value, 2 + 2 * 0.75f);
    EXPECT_EQ(tween->ease(), Ease::OutQuad);
}

TEST_F(TweenTest, UnscaledTweenIgnoresTimeScale) {
    float scaled = 0, unscaled = 0;
    auto a = Tweens::to<float>([&] { return scaled; }, [&](const float& v) { scaled = v; }, 1, 1.0);
    auto b = Tweens::to<float>([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 1, 1.0);
    a->setEase(Ease::Linear);
    b->setEase(Ease::Linear).setUpdate(true);
    // At half scale two frames of 0.25 count as 0.25 for the scaled tween and 0.5 for the other.
    // At scale 0 the first stands still while the second reaches its end.
    engine::Time::setTimeScale(0.5);
    frames(2, 0.25);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    engine::Time::setTimeScale(0);
    frames(2, 0.25);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    int completeA = 0, completeB = 0;
    float b = 0;
    auto tweenA = tweenValue(10, 1.0);
    auto tweenB = Tweens::to<float>([&] { return b; }, [&](const float& v) { b = v; }, 10, 1.0);
    tweenA->setEase(Ease::Linear).onComplete([&] { ++completeA; });
    tweenB->setEase(Ease::Linear).onComplete([&] { ++completeB; });
    frames(2, 0.25);
    // kill(false) leaves the value where it is, at 5, and does not count as completion. kill(true)
    // first jumps to the end value and runs the completion callback.
    tweenA->kill(false);
    tweenB->kill(true);
    frames(2, 0.25);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(completeA, 0);
    EXPECT_EQ(completeB, 1);
    EXPECT_FALSE(tweenA->isActive());
    EXPECT_FALSE(tweenA->isComplete());
    EXPECT_TRUE(tweenB->isComplete());
}

TEST_F(TweenTest, TweenCreatedDuringAFrameStartsInTheNextFrame) {
    frame(0.1);
    auto tween = tweenValue(1, 1.0);
    tween->setEase(Ease::Linear);
    // The frame of creation has run its tween pass already; the tween waits for the next.
    engine::Player::addSystem(engine::PlayerPhase::PreLateUpdate, [] {});
    frame(0.1);
    EXPECT_FLOAT_EQ(value, 0.1f);
    // And one created before the pass of the same frame still waits a frame.
    float other = 0;
    engine::Player::addSystem(engine::PlayerPhase::EarlyUpdate, [&] {
        // The system runs in each frame, so the check on the frame number makes it create a single
        // tween. That happens in the third frame, ahead of the tween pass, and the value still
        // moves only in the fourth.
        if (engine::Time::frameCount() == 3)
            Tweens::to<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 1.0)->setEase(Ease::Linear);
    });
    frame(0.1);
    EXPECT_EQ(other, 0.0f);
    frame(0.1);
    EXPECT_FLOAT_EQ(other, 0.1f);
}

TEST_F(TweenTest, ZeroDurationAndDelay) {
    auto instant = tweenValue(3, 0);
    // A duration of zero has no share of time to compute; the tween goes straight to its end value
    // in its first step.
    frame(0.1);
    EXPECT_EQ(value, 3.0f);
    EXPECT_TRUE(instant->isComplete());
    float delayed = 0;
    auto later = Tweens::to<float>([&] { return delayed; }, [&](const float& v) { delayed = v; }, 1, 1.0);
    // The delay passes before the duration begins. After three frames 0.75 has passed, so the
    // tween is 0.75 - 0.5 = 0.25 into its run.
    later->setEase(Ease::Linear).setDelay(0.5);
    frame(0.25);
    EXPECT_EQ(delayed, 0.0f);
    frames(2, 0.25);  // 0.25 s past the delay
    EXPECT_FLOAT_EQ(delayed, 0.25f);
}

// The exception must not leave the tween pass, or the tween created after the failing one would
// miss its steps. One log entry in four frames shows that the failing tween was removed at its
// first error.
TEST_F(TweenTest, FailingSetterKillsOnlyItsTween) {
    auto bad = Tweens::to<float>([] { return 0.0f; }, [](const float&) { throw std::runtime_error("setter broke"); }, 1, 1.0);
    auto good = tweenValue(1, 1.0);
    good->setEase(Ease::Linear);
    frames(2, 0.25);
    frames(2, 0.25);
    EXPECT_FALSE(bad->isActive());
    EXPECT_FALSE(bad->isComplete());
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(good->isComplete());
    EXPECT_EQ(log.count("setter broke"), 1u);
}

TEST_F(TweenTest, TransformTweensStopWhenTheObjectIsDestroyed) {
    auto object = engine::GameObject::create("box");
    auto scale = Tweens::doScale(object->transform(), glm::vec3(3), 1.0);
    auto move = Tweens::doLocalMove(object->transform(), glm::vec3(0, 4, 0), 1.0);
    scale->setEase(Ease::Linear);
    move->setEase(Ease::Linear);
    int completions = 0;
    scale->onComplete([&] { ++completions; });
    // Half way, the scale has gone from 1 to 2 of 3 and the height from 0 to 2 of 4.
    frames(2, 0.25);
    EXPECT_FLOAT_EQ(object->transform()->localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(object->transform()->localPosition().y, 2.0f);
    engine::destroy(object);
    // These four frames are more than the rest of the duration, so a tween that had gone on would
    // have completed and raised the counter. Ending because the target is gone is neither a
    // completion nor an error.
    frames(2, 0.25);
    frames(2, 0.25);
    EXPECT_FALSE(scale->isActive());
    EXPECT_FALSE(move->isActive());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(log.texts(engine::LogSeverity::Exception).empty());
}

// Anything with a volume, as an audio source has.
class FakeVolume : public engine::Object {
public:
    // The fade reads its start through this getter and writes through setVolume().
    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v; }

private:
    // The fade test counts on this start value: a quarter of the way from 1 to 0 is 0.75.
    float volume_ = 1;
};

TEST_F(TweenTest, VolumeFadeAndFromTo) {
    auto source = std::make_shared<FakeVolume>();
    auto fade = Tweens::doFade(source, 0.0f, 1.0);
    fade->setEase(Ease::Linear);
    std::vector<double> bar;
    // The start is given, so no getter is needed. Only two values arrive in four frames: none for
    // the start at creation, and none after the end at 0.5.
    Tweens::fromTo<double>(0.0, 100.0, 0.5, [&](const double& v) { bar.push_back(v); })->setEase(Ease::Linear);
    frame(0.25);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    frame(0.25);
    frames(2, 0.25);
    EXPECT_EQ(source->volume(), 0.0f);
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_DOUBLE_EQ(bar[0], 50.0);
    EXPECT_DOUBLE_EQ(bar[1], 100.0);
}

TEST_F(TweenTest, CompletionCallbackCanStartTheNextTween) {
    auto first = tweenValue(1, 0.5);
    std::shared_ptr<engine::Tween> second;
    // Creates a tween while the tween pass is running, which the pass must allow.
    first->setEase(Ease::Linear).onComplete([&] { second = tweenValue(0, 0.5); });
    frames(2, 0.25);
    ASSERT_TRUE(second);
    // The new tween has not moved in the frame that created it. It starts in the next one, from
    // the 1 that the first left behind, and takes two full frames to reach 0.
    EXPECT_EQ(value, 1.0f);
    frames(2, 0.25);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(second->isComplete());
}

}  // namespace
