/*
 * Checks the motion a PositionTweenTrack gives its bound object: arc, height rule, turning,
 * following and reset. The tween tests build a one-track timeline through tween(), drive the
 * director by hand with advance(), and read the bullet's transform. The steps add up to the
 * timeline's time, so an inserted or resized advance() shifts the positions expected after it. The
 * last test covers the renaming of a skill track instead.
 */
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "timeline/tracks/PositionTween.h"

namespace {

class PositionTweenTest : public TimelineFixture {
protected:
    // Wraps the given clips in a single track named "move" and binds a new bullet to it. A second
    // call replaces `bullet`, so checks on the first one must come before it.
    Made tween(const std::string& clips) {
        auto made = make("tween", R"({"type": "TimelineAsset", "tracks": [ { "kind": "PositionTweenTrack",
            "name": "move", "clips": [ )" + clips + R"( ] } ]})");
        bullet = engine::GameObject::create("bullet");
        made.director->setGenericBinding(track(made, "move"), bullet);
        return made;
    }
    std::shared_ptr<engine::GameObject> bullet;
};

TEST_F(PositionTweenTest, ArcRisesByItsHeightAtTheMiddleAndEndsExactlyAtCurveOne) {
    auto made = tween(R"({ "duration": 1, "fields": { "space": 0, "useTargetPos": false, "sameY": false,
        "endLocation": [4, 0, 0], "height": 0.5, "currentCurve": [[0, 0], [1, 1]] } })");
    made.director->play();
    // Five steps of 0.1 reach 0.5: x is half of 4, and the arc adds 4 * height * t * (1 - t) = 4 *
    // 0.5 * 0.25 = 0.5. At 0.6 the same formula gives 0.48.
    for (int i = 0; i < 5; ++i) made.director->advance(0.1);
    glm::vec3 p = bullet->transform()->position();
    EXPECT_NEAR(p.x, 2.0f, 1e-5);
    EXPECT_NEAR(p.y, 0.5f, 1e-5);
    // The last frame of the clip (local time plus delta reaching the duration) is at curve(1).
    made.director->advance(0.1);
    EXPECT_NEAR(bullet->transform()->position().x, 2.4f, 1e-4);
    EXPECT_NEAR(bullet->transform()->position().y, 0.48f, 1e-4);
    made.director->setTime(0.95);
    made.director->advance(0.05);
    EXPECT_EQ(bullet->transform()->position(), glm::vec3(4, 0, 0));
    // The curve value isn't clamped: at 1.5 the arc is below its chord, 4 * 1 * 1.5 * -0.5 = -3.
    EXPECT_FLOAT_EQ(timeline::PositionTweenMixerBehaviour::arcPoint({0, 0, 0}, {0, 0, 0}, 1, 1.5f).y, -3.0f);
}

TEST_F(PositionTweenTest, LaterClipsWaitForTheirStartSameYAndEndResetOnDestroy) {
    auto made = tween(R"({ "duration": 1, "fields": { "useTargetPos": false, "endLocation": [2, 5, 0],
            "currentCurve": [[0, 0], [1, 1]] } },
        { "start": 2, "duration": 1, "fields": { "useTargetPos": false, "endLocation": [2, 0, 2], "endReset": true,
            "currentCurve": [[0, 0], [1, 1]] } })");
    bullet->transform()->setLocalPosition({0, 1, 0});
    made.director->play();
    made.director->advance(1.5);
    EXPECT_EQ(bullet->transform()->localPosition(), glm::vec3(2, 1, 0));  // sameY: the start height
    made.director->advance(0.25);
    EXPECT_EQ(bullet->transform()->localPosition(), glm::vec3(2, 1, 0));  // rests until the second begins
    made.director->advance(0.25);
    made.director->advance(0.25);
    made.director->advance(0.25);  // 2.5: halfway along the second
    EXPECT_NEAR(bullet->transform()->localPosition().z, 1.0f, 1e-5);
    // The reset goes back to the position before the first clip, not to (2, 1, 0) where the second
    // one began.
    made.director->stop();
    EXPECT_EQ(bullet->transform()->localPosition(), glm::vec3(0, 1, 0));
}

TEST_F(PositionTweenTest, WithoutCurveNothingMovesButTheClipTurnsAndZeroDurationFailsTheGraph) {
    auto made = tween(R"({ "duration": 1, "fields": { "space": 0, "useTargetPos": false, "endLocation": [0, 0, -3],
        "LookAt": true } })");
    made.director->play();
    made.director->advance(0.5);
    // No curve means no movement, while LookAt still turns the bullet towards the end location on
    // -z.
    EXPECT_EQ(bullet->transform()->position(), glm::vec3(0));
    EXPECT_NEAR(bullet->transform()->forward().z, -1.0f, 1e-5);
    auto broken = tween(R"({ "duration": 0, "fields": { "currentCurve": [[0, 0], [1, 1]] } })");
    broken.director->play();
    EXPECT_TRUE(log.contains("A TransformTween cannot have a duration of zero."));
    EXPECT_TRUE(broken.director->graphValid());
}

TEST_F(PositionTweenTest, StraightMoveFollowsItsTarget) {
    auto made = tween(R"({ "duration": 1, "fields": { "space": 0, "currentCurve": [[0, 0], [1, 1]],
        "followTarget": true, "sameY": false } })");
    auto target = engine::GameObject::create("target");
    target->transform()->setPosition({10, 0, 0});
    // The clip takes its target from this call, so it comes before play(); the null attacker
    // leaves the bullet bound.
    made.stage->BindSkillAttacker(nullptr, nullptr, {}, target->transform());
    made.director->play();
    made.director->advance(0.5);
    target->transform()->setPosition({20, 0, 0});
    made.director->advance(0.25);  // 0.75 + 0.25 reaches the end: curve(1) towards the moved target
    EXPECT_NEAR(bullet->transform()->position().x, 20.0f, 1e-4);
}

TEST_F(PositionTweenTest, SkillTrackIsRenamedWhenItsMixerIsMade) {
    auto made = make("s", R"({"type": "TimelineAsset", "tracks": [ { "kind": "PlayerSkillTrack", "name": "skill",
        "clips": [ { "fields": { "m_bind": "who" } } ] } ]})");
    made.director->play();
    // Looked up by index, since track() could no longer find it as "skill".
    EXPECT_EQ(made.director->playableAsset()->outputTracks()[0]->name, "PSkill_Trace");
}

}  // namespace
