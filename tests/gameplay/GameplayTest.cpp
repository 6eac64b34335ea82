/*
 * Exercises gameplay components by adding them to new objects and stepping the engine with chosen
 * frame lengths, so that each expected position, alpha or time can be worked out by hand. Results
 * are read back from transforms, renderer materials, recorded callbacks and a log file. Some
 * components advance with the frames, while others are driven by direct calls to their methods.
 * The AI log keeps static state and writes to a real directory, so its test clears both at the
 * end.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/effects/TrailRenderer.h"
#include "util/toolbox/AiData.h"
#include "presentation/gameplay/AnimationEvents.h"
#include "presentation/gameplay/AnimatorMove.h"
#include "presentation/gameplay/DotValue.h"
#include "presentation/gameplay/EffectStoreComponent.h"
#include "presentation/gameplay/ParticleSystemComonent.h"
#include "presentation/gameplay/ParticleSystemComplete.h"
#include "presentation/gameplay/ScreenFade.h"
#include "presentation/gameplay/Trail_offset.h"
#include "presentation/gameplay/bulletCompone.h"
#include "support/EngineTest.h"

namespace {

using namespace presentation;

class GameplayTest : public EngineTest {
protected:
};

TEST_F(GameplayTest, BulletFliesForwardAndOnAnArc) {
    auto go = engine::GameObject::create("bullet");
    auto bullet = go->addComponent<bulletCompone>();
    bullet->start_move(3, {9, 9, 9});
    frame(0.25);
    // Speed 3 for 0.25 seconds gives 0.75 along z. The second argument of start_move does not show
    // up in this coordinate.
    EXPECT_NEAR(go->transform()->position().z, 0.75f, 1e-5);
    bullet->m_pause = true;
    // The arc advances even though m_pause is set.
    bullet->parabola_mov({0, 0, 0}, {4, 0, 0}, 2, 1);
    frames(2, 0.25);
    // Two frames of 0.25 are half of the one-second flight, so the bullet is midway between x 0
    // and 4 and at the peak height of 2.
    EXPECT_NEAR(go->transform()->position().x, 2, 1e-4);
    EXPECT_NEAR(go->transform()->position().y, 2, 1e-4);
    // Stopping leaves the bullet where it is; one more frame of flight would have taken x to 3.
    bullet->parabola_stop();
    frame(0.25);
    EXPECT_NEAR(go->transform()->position().x, 2, 1e-4);
}

TEST_F(GameplayTest, AnimatorMoveFollowsTheLineAndStopsOnTheTarget) {
    auto go = engine::GameObject::create("hero");
    auto bone = engine::GameObject::create("Bone001_root");
    bone->transform()->setParent(go->transform());
    auto move = go->addComponent<AnimatorMove>();
    EXPECT_TRUE(move->isReach);
    move->isFightMap = true;
    go->transform()->setPosition({0, 5, 0});
    move->init({4000, 1000, 2000});  // target (4, 1, 2)
    // With isFightMap set, init moves the hero to the target's height at once, from y 5 to y 1.
    // The remaining way is therefore level, and max is the length of (4, 0, 2).
    EXPECT_EQ(go->transform()->position(), glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(move->max, glm::length(glm::vec3(4, 0, 2)));
    // Only the x part of the step moves the hero. The line rises 2 in z over 4 in x, so a step of
    // 1 gives z 0.5 and not the 0.25 passed in. The y and z parts go to the bone instead.
    move->onAnimatorMove({1, 0.5f, 0.25f});
    EXPECT_NEAR(go->transform()->position().x, 1, 1e-6);
    EXPECT_NEAR(go->transform()->position().z, 0.5f, 1e-6);  // z follows the line start → target
    EXPECT_NEAR(bone->transform()->localPosition().y, 0.5f, 1e-6);
    EXPECT_NEAR(bone->transform()->localPosition().z, 0.25f, 1e-6);  // moved in world space, before its parent
    // From x 1 a step of 5 would overshoot to 6. The hero is placed exactly on the target instead,
    // and the bone's offset is cleared.
    move->onAnimatorMove({5, 0, 0});
    EXPECT_TRUE(move->isReach);
    EXPECT_EQ(go->transform()->position(), glm::vec3(4, 1, 2));
    EXPECT_EQ(bone->transform()->localPosition(), glm::vec3(0));
    // A target straight above: dir.x becomes 0.001, so max is a little beyond the distance.
    move->isFightMap = false;
    go->transform()->setPosition({0, 0, 0});
    move->init({0, 3000, 0});
    EXPECT_FLOAT_EQ(move->dir.x, 0.001f);
    EXPECT_GT(move->max, 3.0f);
    move->reset();
    EXPECT_TRUE(move->isReach);
}

TEST_F(GameplayTest, EffectStoreFadesInOneStepPerFrameAndOut) {
    auto parent = engine::GameObject::create("marker");
    auto effect = engine::GameObject::create("effect_35_1");
    effect->transform()->setParent(parent->transform());
    auto renderer = effect->addComponent<engine::ParticleSystemRenderer>();
    auto material = std::make_shared<engine::EffectMaterial>();
    material->setColor("_Color", {1, 0.5f, 0.25f, 1});
    renderer->setSharedMaterial(material);
    auto store = engine::GameObject::create("store");
    store->transform()->setParent(parent->transform());
    auto component = store->addComponent<EffectStoreComponent>();
    // The effect is transparent as soon as the component is added, before any frame has run.
    EXPECT_FLOAT_EQ(renderer->material().getColor("_Color").a, 0);
    frames(180, 1.0 / 60);  // about three seconds at 60 frames per second
    EXPECT_EQ(component->m_a, 180);
    frames(5, 1.0 / 60);
    // Alpha counts up by one per frame and stops at 181: after 180 frames it is 180, and five more
    // frames add only one. The colour channels keep their values.
    EXPECT_EQ(component->m_a, 181);
    EXPECT_FLOAT_EQ(renderer->material().getColor("_Color").a, 181 / 255.0f);
    EXPECT_FLOAT_EQ(renderer->material().getColor("_Color").g, 0.5f);
    EXPECT_FLOAT_EQ(material->getColor("_Color").a, 1);  // the shared material is left alone
    component->HideEffect();
    // 200 frames are more than the 181 steps needed, which also checks that the count stops at 0
    // and does not go negative.
    frames(200, 1.0 / 60);
    EXPECT_EQ(component->m_a, 0);
}

TEST_F(GameplayTest, ParticleCompletionCallsTheLatestCallbackOncePerAdd) {
    auto go = engine::GameObject::create("fx");
    auto system = go->addComponent<engine::ParticleSystem>();
    system->looping = false;
    system->duration = 0.5f;
    system->startLifetime = 0.1f;
    auto complete = go->addComponent<ParticleSystemComplete>();
    int first = 0, second = 0;
    complete->Add([&] { ++first; });
    complete->Add([&] { ++second; });
    // Four frames make one second, well past the 0.5 duration plus the 0.1 lifetime, so the system
    // has finished.
    frames(4, 0.25);
    EXPECT_EQ(system->stopAction, engine::ParticleStopAction::Callback);
    // The second Add replaced the first callback instead of joining it.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    system->play();
    frames(4, 0.25);
    // The system played to its end again, but the callback was used up by the first completion.
    // Another call needs another Add.
    EXPECT_EQ(second, 1);
    complete->Clear();
    EXPECT_EQ(system->stopAction, engine::ParticleStopAction::None);
}

TEST_F(GameplayTest, ParticleDriverRunsInUnscaledTime) {
    auto go = engine::GameObject::create("fx");
    auto system = go->addComponent<engine::ParticleSystem>();
    // The system must not advance by itself, so that the time read below comes from the driver
    // alone.
    system->autoSimulate = false;
    system->duration = 10;
    auto driver = go->addComponent<ParticleSystemComonent>();
    driver->init(system, false, 2);
    engine::Time::setTimeScale(0);
    frame(0.25);
    // With the time scale at 0 a scaled clock would stand still. The driver takes the unscaled
    // 0.25 seconds times its factor of 2, which gives 0.5.
    EXPECT_NEAR(system->time(), 0.5f, 1e-5);
}

TEST_F(GameplayTest, AnimationEventsSwitchTheirItemsObjects) {
    auto go = engine::GameObject::create("hero");
    auto fire = engine::GameObject::create("fire");
    fire->setActive(false);
    auto events = go->addComponent<AnimationEvents>();
    EventItem limited;
    limited.eventId = 3;
    limited.maxCount = 2;
    limited.reset = false;
    limited.operations.push_back(fire);
    // The list holds a copy of the item, so the count is read from effectEventItems later and not
    // from the local variable.
    events->effectEventItems.push_back(limited);
    // The text is an id, then optionally "#" and a flag. The flag is read without regard to case,
    // and a missing one means false, so the next call with "3" switches the object off. Both calls
    // count towards maxCount.
    events->PlayEffect("3#TRUE");
    EXPECT_TRUE(fire->activeSelf());
    events->PlayEffect("3");
    EXPECT_FALSE(fire->activeSelf());
    events->PlayEffect("3#true");  // exhausted
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_EQ(events->effectEventItems[0].count, 2);
    EXPECT_THROW(events->PlayEffect("x#true"), std::invalid_argument);
    // No sound item exists yet, so the bad flag is rejected while the text is parsed, not when an
    // item is found.
    EXPECT_THROW(events->PlaySound("3#yes"), std::invalid_argument);
    // Animation events reach it by method name.
    auto sound = engine::GameObject::create("sound");
    EventItem always;
    always.eventId = 5;
    always.operations.push_back(sound);
    events->soundEventItems.push_back(always);
    EXPECT_TRUE(events->onAnimationEvent("PlaySound", "5#false"));
    EXPECT_FALSE(sound->activeSelf());
    // The return value tells whether the method name was recognised.
    EXPECT_FALSE(events->onAnimationEvent("Other", "5"));
}

TEST_F(GameplayTest, AiLogAppendsThroughATemporaryFile) {
    namespace fs = std::filesystem;
    using util::AiData;
    // The process id keeps test runs that happen at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("ai_log_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Application::setPersistentDataPath(dir.string());
    AiData::ChangeWriteState(true);
    // The data is static, so records left from earlier use are dropped before the new one is
    // added.
    AiData::ClearAiData();
    AiData::AddDic(7, {12, util::AI_STATE::ATTACK, true, 1});
    ASSERT_TRUE(AiData::writeLog(7));
    // Writing does not consume the record, so the second call appends the same block again.
    ASSERT_TRUE(AiData::writeLog(7));
    std::ifstream in(dir / "ai_log.txt");
    std::stringstream text;
    text << in.rdbuf();
    // A rule of 41 dashes, then the record: the key 7 appears as gid, and ATTACK is written as its
    // number, 2.
    const std::string once = std::string(41, '-') + "\n帧数：12 gid：7 状态：2 是否执行A：True 第几个A：1\n";
    EXPECT_EQ(text.str(), once + once);
    EXPECT_FALSE(fs::exists(dir / "ai_log.txt.tmp"));
    AiData::clearLog();
    EXPECT_FALSE(fs::exists(dir / "ai_log.txt"));
    AiData::ChangeWriteState(false);
    AiData::ClearAiData();
    fs::remove_all(dir);
}

TEST_F(GameplayTest, TrailOffsetScrollsWithDistanceAndScreenFadeDarkens) {
    auto go = engine::GameObject::create("trail");
    auto trail = go->addComponent<engine::TrailRenderer>();
    auto offset = go->addComponent<Trail_offset>();
    offset->offset = 0.5f;
    frame();
    go->transform()->setPosition({3, 4, 0});
    frame();
    // The move from the origin to (3, 4, 0) is 5 long, and 5 times the offset of 0.5 is 2.5. The
    // frame before the move lets the component see the starting position.
    EXPECT_FLOAT_EQ(trail->material().getFloat("_MainTexOffset_U"), 2.5f);

    auto camera = engine::GameObject::create("Main Camera");
    auto fade = camera->addComponent<ScreenFade>();
    fade->screenFade = "Hidden/ScreenFade";
    fade->fade = 0.25f;
    frame();
    engine::FrameImage image{1, 1, {engine::Color(1, 1, 1, 1)}};
    engine::FullScreenEffects::apply(*camera, image);
    // A white pixel multiplied by the fade of 0.25 becomes 0.25.
    EXPECT_FLOAT_EQ(image.pixels[0].r, 0.25f);
}

TEST_F(GameplayTest, DotValueReportsChanges) {
    auto go = engine::GameObject::create("dot");
    auto dot = go->addComponent<DotValue>();
    // Takes the current position and name as the starting point, so the first PosChange below has
    // nothing to report.
    dot->SetInfo();
    std::vector<glm::vec3> moved;
    std::vector<std::string> renamed;
    dot->onPosChanage = [&](const glm::vec3& p) { moved.push_back(p); };
    dot->onNameChange = [&](const std::string& n) { renamed.push_back(n); };
    dot->PosChange();
    go->transform()->setPosition({1, 0, 0});
    dot->PosChange();
    dot->PosChange();
    go->setName("dot2");
    dot->NameChange();
    // Three calls but one report: the call after the move fires and updates the stored position,
    // so the next finds no difference.
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(renamed, std::vector<std::string>{"dot2"});
}

}  // namespace
