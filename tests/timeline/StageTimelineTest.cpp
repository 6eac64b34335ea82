/*
 * Checks how a StageTimeline prepares its director's tracks, fills them with the attacker and
 * other actors, admits sounds, reports time and undoes bindings on reset. Most tests build a
 * timeline with make(), call BindSkillAttacker() and read the results from the director's
 * bindings, the log or the sound counters. Hooks and authored bindings that initialization uses
 * must be in place before the first init_timeline() or BindSkillAttacker(), because initialization
 * runs once.
 */
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "timeline/SoundAdmission.h"
#include "timeline/tracks/PositionTween.h"

namespace {

using timeline::StageTimeline;

// Adds nothing but a type name; the tests check that this very component ends up as the value of
// the reference "shot".
struct VirtualCamera final : engine::Behaviour {
    const char* typeName() const override { return "VirtualCamera"; }
};

// Tracks for the binding rules under test. The script tracks share m_id 7 and the action tracks
// m_id 3, which produces the duplicate-id messages; the tracks inside groups are bound by the
// group's name. Several tests use this text, so a renamed track or changed id breaks checks far
// from here.
constexpr const char* kSkill = R"({
  "type": "TimelineAsset",
  "animationClips": [ { "name": "base@attack", "length": 1 } ],
  "tracks": [
    { "kind": "animation", "name": "AM_Track", "clips": [
        { "start": 0, "duration": 1, "displayName": "x@attack", "clip": "base@attack" },
        { "start": 1, "duration": 1, "displayName": "y@hit@z", "clip": "base@attack" } ] },
    { "kind": "audio", "name": "sfx", "clips": [ { "start": 0, "duration": 1, "sound": "boom" } ] },
    { "kind": "animation", "name": "CMvcamTrack", "clips": [] },
    { "kind": "cameraRig", "name": "rig", "clips": [ { "start": 0, "duration": 2, "displayName": "CMvcamTrack", "virtualCamera": "shot" } ] },
    { "kind": "group", "name": "gid42", "children": [ { "kind": "PlayerBulletTrack", "name": "g1" } ] },
    { "kind": "group", "name": "lua2", "children": [ { "kind": "PlayerBulletTrack", "name": "l2" } ] },
    { "kind": "group", "name": "lua3", "children": [ { "kind": "PlayerBulletTrack", "name": "l3" } ] },
    { "kind": "group", "name": "lua0", "children": [ { "kind": "PlayerBulletTrack", "name": "l0" } ] },
    { "kind": "group", "name": "other", "children": [ { "kind": "PlayerBulletTrack", "name": "o" } ] },
    { "kind": "PlayerScriptTrack", "name": "script", "fields": { "m_id": 7 }, "clips": [ { "start": 0.5 }, { "start": 1 } ] },
    { "kind": "PlayerScriptTrack", "name": "script2", "fields": { "m_id": 7 }, "clips": [ { "start": 0.5 } ] },
    { "kind": "PlayerActionTrack", "name": "act1", "clips": [ { "fields": { "m_id": 3 } } ] },
    { "kind": "PlayerActionTrack", "name": "act2", "clips": [ { "fields": { "m_id": 3 } } ] }
  ] })";

class StageTimelineTest : public TimelineFixture {};

TEST_F(StageTimelineTest, InitRecordsUnboundTracksScriptClipsActionObjectsAndLogsContentFaults) {
    auto made = make("skill_01", kSkill);
    // make() turned this off; it is on here so that initialization has something to log and clear.
    made.director->playOnAwake = true;
    auto brain = engine::GameObject::create("brain");
    timeline::StageTimelineHooks::current().mainCameraBrain = [brain] { return brain; };
    auto monster = engine::GameObject::create("monster");
    monster->transform()->setParent(made.root->transform());
    // Bound before init_timeline(), so act1 counts as content's own and stays out of m_bindingDic,
    // which records the tracks found unbound. Both tracks hold the same monster, so the result of
    // SetBindActive(3, false) doesn't depend on which of the two duplicates is kept.
    made.director->setGenericBinding(track(made, "act1"), monster);
    made.director->setGenericBinding(track(made, "act2"), monster);
    made.stage->init_timeline();
    EXPECT_TRUE(log.contains("未去掉playOnAwake:skill_01"));
    EXPECT_FALSE(made.director->playOnAwake);
    EXPECT_TRUE(log.contains("timeline轨道id重复:skill_01,7,0"));
    EXPECT_TRUE(log.contains("轨道id重复:skill_01,3"));
    ASSERT_TRUE(made.stage->m_scriptList);
    // Script clips are keyed "<m_id>,<clip index>": the first track gives 7,0 and 7,1, and the
    // second track's 7,0 is logged as a duplicate and left out, hence two entries.
    ASSERT_EQ(made.stage->m_scriptList->size(), 2u);
    EXPECT_EQ((*made.stage->m_scriptList)[1].first, "7,1");
    EXPECT_EQ(made.stage->m_bindingDic->count(track(made, "act1")), 0u);
    EXPECT_EQ(made.stage->m_bindingDic->count(track(made, "rig")), 1u);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "rig")), brain);
    made.stage->SetBindActive(3, false);
    EXPECT_FALSE(monster->activeSelf());
    // Initialization happens once.
    made.director->playOnAwake = true;
    made.stage->init_timeline();
    EXPECT_TRUE(made.director->playOnAwake);
}

TEST_F(StageTimelineTest, BindSkillAttackerFollowsGroupRulesAndTellsTheScriptsWhoPlaysEachClip) {
    auto made = make("skill_01", kSkill);
    auto attacker = actor("attacker");
    auto boss = actor("boss");
    auto helper1 = actor("helper1"), helper2 = actor("helper2");
    auto vcam = actor("vcam");
    auto camera = vcam->addComponent<VirtualCamera>();
    timeline::StageTimelineHooks::current().objectForGid = [boss](int32_t gid) {
        return gid == 42 ? boss : nullptr;
    };
    // The order of these calls gives the numbers in the group names: lua2 is the second object,
    // helper2, and lua3 has none. lua0 means the attacker.
    made.stage->AddLuaBind(helper1);
    made.stage->AddLuaBind(helper2);
    std::vector<std::pair<std::string, std::string>> told;
    made.stage->BindSkillAttacker(attacker, vcam, [&](const std::string& key, const std::shared_ptr<engine::Object>& o) {
        told.emplace_back(key, o->name());
    }, nullptr);
    auto bound = [&](const char* name) {
        auto object = made.director->getGenericBinding(track(made, name));
        return object ? object->name() : std::string("-");
    };
    EXPECT_EQ(bound("g1"), "boss");
    EXPECT_EQ(bound("l2"), "helper2");
    EXPECT_EQ(bound("l3"), "-");  // marked, but only two objects handed over
    EXPECT_EQ(bound("l0"), "attacker");
    EXPECT_EQ(bound("o"), "attacker");
    EXPECT_EQ(bound("script"), "attacker");
    // Animation tracks are bound to the Animator component, the bullet tracks to the object
    // itself; UnBind has to match both forms.
    EXPECT_EQ(made.director->getGenericBinding(track(made, "AM_Track")), attacker->getComponent<engine::Animator>());
    EXPECT_EQ(made.director->getGenericBinding(track(made, "CMvcamTrack")), vcam->getComponent<engine::Animator>());
    // One call for each recorded clip key; the duplicate 7,0 of script2 isn't told a second time.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, std::string>>{{"7,0", "attacker"}, {"7,1", "attacker"}}));
    // AM_Track clips take the attacker's clip with the same "@" tag.
    auto* am = track(made, "AM_Track");
    // The tag is the part of the display name after the first "@", up to the next one: "x@attack"
    // gives attack and "y@hit@z" gives hit. The content's own clip doesn't decide, as both start
    // out with base@attack.
    EXPECT_EQ(static_cast<engine::AnimationPlayableAsset*>(am->clips[0].asset.get())->clip->name(), "hero@attack");
    EXPECT_EQ(static_cast<engine::AnimationPlayableAsset*>(am->clips[1].asset.get())->clip->name(), "hero@hit@2");
    // Camera shots name their virtual camera.
    EXPECT_EQ(made.director->getReferenceValue("shot"), camera);
    EXPECT_EQ(vcam->name(), "CMvcamTrack");
}

TEST_F(StageTimelineTest, FaultsOfGroupNamesAndMissingParts) {
    // After the prefix gid or lua a plain number is needed: gidX has no digits, lua has nothing,
    // and lua1x has trailing text, so each makes the binding throw.
    for (const char* group : {"gidX", "lua", "lua1x"}) {
        auto made = make("skill", std::string(R"({"type": "TimelineAsset", "tracks": [
            { "kind": "PlayerBulletTrack", "name": "first" },
            { "kind": "group", "name": ")") + group + R"(", "children": [] } ]})");
        auto attacker = actor("attacker");
        EXPECT_THROW(made.stage->BindSkillAttacker(attacker, nullptr, {}, nullptr), std::invalid_argument) << group;
        EXPECT_EQ(made.director->getGenericBinding(track(made, "first")), attacker);  // bound before the fault
    }
    auto made = make("skill", kSkill);
    // Neither object has an Animator: the camera's lack is logged, the attacker's leaves AM_Track
    // unbound, and nothing throws.
    made.stage->BindSkillAttacker(actor("plain", false), actor("cam", false), {}, nullptr);
    EXPECT_TRUE(log.contains("主摄像机没有Animator"));
    EXPECT_EQ(made.director->getGenericBinding(track(made, "AM_Track")), nullptr);
    // Without a director nothing happens.
    auto bare = engine::GameObject::create("bare")->addComponent<StageTimeline>();
    bare->BindSkillAttacker(actor("a"), nullptr, {}, nullptr);
    EXPECT_FALSE(bare->UnBind(actor("b"), true));
    EXPECT_EQ(bare->GetTime(), 0.0f);
    EXPECT_EQ(bare->GetDuration(), 0.0f);
}

TEST_F(StageTimelineTest, SoundAdmissionPerNameAndInTotal) {
    constexpr const char* kSound = R"({"type": "TimelineAsset", "tracks": [
        { "kind": "audio", "name": "a", "clips": [ { "sound": "x" } ] },
        { "kind": "audio", "name": "b", "clips": [ { "sound": "y" } ] } ]})";
    auto attacker = actor("attacker");
    // Returns the timelines so that later steps can reach single ones. The checks use running
    // totals, so another sounding timeline bound in between would shift them.
    auto bindMany = [&](const std::string& name, int count) {
        std::vector<Made> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(make(name, kSound));
            made.back().stage->BindSkillAttacker(attacker, nullptr, {}, nullptr);
        }
        return made;
    };
    // The first five take the places for the name "skill"; the sixth is refused, which clears
    // canAudio and mutes its audio. Two audio tracks in each timeline still make a count of 5, not
    // 10.
    auto plain = bindMany("skill", 6);
    EXPECT_EQ(timeline::SoundAdmission::countOf("skill"), 5);  // sound_max, one count per timeline
    EXPECT_FALSE(plain[5].stage->canAudio);
    EXPECT_TRUE(plain[5].director->isTrackMuted(track(plain[5], "a")));
    EXPECT_FALSE(plain[4].director->isTrackMuted(track(plain[4], "a")));
    // These names have a limit of 10, so all ten get in: 5 + 10 = 15, the total at which the rule
    // changes.
    auto rapid = bindMany("lianshe_1", 10);
    EXPECT_EQ(timeline::SoundAdmission::countOf("lianshe_1"), 10);
    EXPECT_EQ(timeline::SoundAdmission::counters().curSound, 15);
    // From 15 on the per-name limit is not asked: the sound manager's switch decides.
    auto more = bindMany("skill", 1);
    // Admitted although "skill" already had its five: the name now counts 6 and the total is 16.
    EXPECT_TRUE(more[0].stage->canAudio);
    EXPECT_EQ(timeline::SoundAdmission::counters().curSound, 16);
    timeline::StageTimelineHooks::current().canPlaySound = [] { return false; };
    auto silent = bindMany("quiet", 1);
    EXPECT_FALSE(silent[0].stage->canAudio);
    // A second binding takes no second count; reset gives the count back.
    plain[0].stage->BindSkillAttacker(attacker, nullptr, {}, nullptr);
    EXPECT_EQ(timeline::SoundAdmission::countOf("skill"), 6);
    plain[1].stage->ResetSkillAttacker();
    EXPECT_EQ(timeline::SoundAdmission::countOf("skill"), 5);
    EXPECT_EQ(timeline::SoundAdmission::counters().curSound, 15);
    // The higher limit goes by "lianshe" within the name, at the start as above or at the end as
    // here.
    EXPECT_EQ(plain[0].stage->GetSoundLimitNum("xx_lianshe"), 10);
}

TEST_F(StageTimelineTest, GetTimeMarksTheEndForEachWrapMode) {
    constexpr const char* kShort = R"({"type": "TimelineAsset", "tracks": [
        { "kind": "PlayerBulletTrack", "name": "b", "clips": [ { "start": 0, "duration": 1 } ] } ]})";
    // What GetTime() gives after five frames of 0.25 over a timeline of 1 second, so 1.25 in: None
    // gives a value just past the end, Hold stays at the end and Loop has wrapped to 0.25.
    struct Case {
        engine::DirectorWrapMode mode;
        float afterEnd;
    } cases[] = {{engine::DirectorWrapMode::None, 1.00001f},
                 {engine::DirectorWrapMode::Hold, 1.0f},
                 {engine::DirectorWrapMode::Loop, 0.25f}};
    for (const auto& c : cases) {
        auto made = make("t", kShort);
        made.director->extrapolationMode = c.mode;
        made.stage->init_timeline();
        made.stage->Play(1);
        frames(5, 0.25);
        EXPECT_FLOAT_EQ(made.stage->GetTime(), c.afterEnd) << static_cast<int>(c.mode);
        EXPECT_EQ(made.stage->isModeNone(), c.mode == engine::DirectorWrapMode::None);
        // Removed before the next round, so that its frames drive just the new timeline.
        engine::destroyImmediate(made.root);
    }
    auto made = make("t", kShort);
    made.director->extrapolationMode = engine::DirectorWrapMode::None;
    made.stage->init_timeline();
    // The argument is the speed: one frame of 0.25 at 2 gives 0.5.
    made.stage->Play(2);
    frame(0.25);
    EXPECT_FLOAT_EQ(made.stage->GetTime(), 0.5f);
    made.stage->Pause();
    made.stage->Resume();
    // Three frames at speed 2 take 0.5 past the end at 1; with `playing` cleared, GetTime() then
    // gives 0 and not the end mark 1.00001.
    frames(3, 0.25);
    EXPECT_FLOAT_EQ(made.stage->GetTime(), 0.0f);  // Pause cleared `playing`; Resume does not set it
    // UpdateTime works only while the director plays, and freezes it at the time given.
    made.stage->UpdateTime(500);
    EXPECT_FLOAT_EQ(made.stage->GetTime(), 0.0f);
    // Speed 0 makes the director play without moving, so UpdateTime is accepted; its argument is
    // in milliseconds, and 400 gives 0.4.
    made.stage->Play(0);
    made.stage->UpdateTime(400);
    frame(0.25);
    EXPECT_FLOAT_EQ(made.stage->GetTime(), 0.4f);
    // Speed sets the time running again from the frozen point: 0.4 + 0.25 = 0.65.
    made.stage->Speed(1);
    frame(0.25);
    EXPECT_FLOAT_EQ(made.stage->GetTime(), 0.65f);
    EXPECT_FLOAT_EQ(made.stage->GetDuration(), 1.0f);
}

TEST_F(StageTimelineTest, ResetRestoresPoseRemovedBindingsAndEmptiesFilledTracks) {
    auto made = make("skill", R"({"type": "TimelineAsset", "tracks": [
        { "kind": "PlayerBulletTrack", "name": "fill" }, { "kind": "PlayerBulletTrack", "name": "kept" } ]})");
    auto child = engine::GameObject::create("child");
    child->transform()->setParent(made.root->transform());
    // Set before BindSkillAttacker(), by whose end the pose for the reset has been recorded; moves
    // after it are undone.
    child->transform()->setLocalPosition({1, 2, 3});
    auto authored = engine::GameObject::create("authored");
    made.director->setGenericBinding(track(made, "kept"), authored);
    auto attacker = actor("attacker");
    made.stage->BindSkillAttacker(attacker, nullptr, {}, nullptr);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "kept")), authored);  // bound in content: kept
    EXPECT_EQ(made.director->getGenericBinding(track(made, "fill")), attacker);
    made.root->transform()->setPosition({5, 0, 5});
    child->transform()->setLocalPosition({9, 9, 9});
    // True as the second argument remembers the removed binding, and ResetSkillAttacker() puts it
    // back; an object that no track holds gives false.
    EXPECT_TRUE(made.stage->UnBind(authored, true));
    EXPECT_FALSE(made.stage->UnBind(engine::GameObject::create("stranger"), true));
    made.stage->ResetSkillAttacker();
    EXPECT_EQ(made.root->transform()->position(), glm::vec3(0));
    EXPECT_EQ(child->transform()->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(made.director->getGenericBinding(track(made, "kept")), authored);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "fill")), nullptr);
}

TEST_F(StageTimelineTest, PositionTweenEndPointStopsShortOfTheTargetAtItsHeight) {
    auto made = make("skill", R"({"type": "TimelineAsset", "tracks": [ { "kind": "PositionTweenTrack", "name": "move",
        "clips": [ { "duration": 1, "fields": { "endOff": 1, "followTarget": true } },
                   { "start": 1, "duration": 1, "fields": { "endOff": 10 } },
                   { "start": 2, "duration": 1, "fields": { "useTargetPos": false, "endLocation": [7, 7, 7] } } ] } ]})");
    // The end point is worked out during the binding and from the root's position, so root and
    // target are placed first.
    made.root->transform()->setPosition({1, 0, 1});
    auto target = engine::GameObject::create("target");
    target->transform()->setPosition({4, 2, 5});  // 5 away horizontally
    made.stage->BindSkillAttacker(actor("a"), nullptr, {}, target->transform());
    auto* move = track(made, "move");
    auto* first = static_cast<timeline::PositionTweenClip*>(move->clips[0].asset.get());
    auto* second = static_cast<timeline::PositionTweenClip*>(move->clips[1].asset.get());
    auto* third = static_cast<timeline::PositionTweenClip*>(move->clips[2].asset.get());
    // The horizontal offset (3, 4) has length 5; stopping endOff = 1 short leaves 4 / 5 = 0.8 of
    // it, so x = 3.4 and z = 4.2, while y is the target's 2.
    EXPECT_NEAR(first->endLocation.x, 1 + 3 * 0.8f, 1e-5);
    EXPECT_NEAR(first->endLocation.y, 2, 1e-6);
    EXPECT_NEAR(first->endLocation.z, 1 + 4 * 0.8f, 1e-5);
    EXPECT_EQ(first->follow.lock(), target);
    EXPECT_EQ(second->endLocation, glm::vec3(4, 2, 5));  // within endOff: the target itself
    // This clip lacks followTarget, so it gets the target's position once and no link to the
    // target.
    EXPECT_TRUE(second->follow.expired());
    EXPECT_EQ(third->endLocation, glm::vec3(7, 7, 7));
}

}  // namespace

namespace {

TEST_F(StageTimelineTest, StartHidesTheAuthoringHelperAndUnBindMatchesTheAnimator) {
    auto made = make("skill", R"({"type": "TimelineAsset", "tracks": [
        { "kind": "animation", "name": "AM_Track" }, { "kind": "PlayerBulletTrack", "name": "b" } ]})");
    auto toolRoot = engine::GameObject::create("tool_root");
    toolRoot->transform()->setParent(made.root->transform());
    auto helper = engine::GameObject::create("helper");
    helper->transform()->setParent(toolRoot->transform());
    // The first frame runs the stage's start, which finds the helper below tool_root; both have to
    // be in place by now.
    frame();
    EXPECT_FALSE(helper->activeSelf());
    EXPECT_EQ(made.stage->tool_boj.lock(), helper);

    auto attacker = actor("attacker");
    made.stage->BindSkillAttacker(attacker, nullptr, {}, nullptr);
    // One call clears both tracks, though one holds the Animator and the other the object. The
    // false keeps the binding out of what a reset restores.
    EXPECT_TRUE(made.stage->UnBind(attacker, false));  // the animation track holds its Animator
    EXPECT_EQ(made.director->getGenericBinding(track(made, "AM_Track")), nullptr);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "b")), nullptr);
    made.stage->ResetSkillAttacker();
    EXPECT_EQ(made.director->getGenericBinding(track(made, "AM_Track")), nullptr);  // not remembered without reset
}

}  // namespace

namespace {

TEST_F(StageTimelineTest, SecondBindingKeepsTheFirstAndTheBrainIsBoundOnlyAtInitialization) {
    auto made = make("skill", kSkill);
    auto brain = engine::GameObject::create("brain");
    // Set before the first BindSkillAttacker(), which runs the initialization that asks for the
    // brain.
    timeline::StageTimelineHooks::current().mainCameraBrain = [brain] { return brain; };
    auto first = actor("first"), second = actor("second");
    auto vcam = actor("vcam");
    auto camera = vcam->addComponent<VirtualCamera>();
    made.stage->BindSkillAttacker(first, vcam, {}, nullptr);
    // Cleared so that the check below can tell that the second call sets the reference again.
    made.director->setReferenceValue("shot", nullptr);
    made.stage->BindSkillAttacker(second, vcam, {}, nullptr);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "o"))->name(), "first");
    EXPECT_EQ(made.director->getReferenceValue("shot"), camera);  // camera-rig tracks go on
    EXPECT_EQ(made.director->getGenericBinding(track(made, "rig")), brain);
    made.stage->ResetSkillAttacker();
    EXPECT_EQ(made.director->getGenericBinding(track(made, "rig")), nullptr);
    // Reset empties the filled tracks but doesn't undo the initialization: the new attacker gets
    // in, while the rig, given the brain during initialization, stays empty.
    made.stage->BindSkillAttacker(second, vcam, {}, nullptr);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "rig")), nullptr);
    EXPECT_EQ(made.director->getGenericBinding(track(made, "o"))->name(), "second");
}

}  // namespace
