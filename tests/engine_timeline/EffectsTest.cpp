/*
 * Checks time-driven effects and image effects by what can be observed from outside. Particle
 * systems and trails are stepped by frames or by simulate(), and the tests look at their state
 * just before and just after a limit is passed. Full-screen effects need no frames: they are
 * applied directly to an image, in the order of the components on the camera's object.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/effects/FullScreenEffect.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/TrailRenderer.h"
#include "support/EngineTest.h"

namespace {

class EffectsTest : public EngineTest {};

// Sits on the same object as the particle system and counts the calls, so that a callback repeated
// in later frames would be noticed.
struct StopListener : engine::Behaviour, engine::ParticleSystemStopListener {
    int stops = 0;
    void onParticleSystemStopped() override { ++stops; }
};

// Emission ends at 1, and the last particle may live until 1 + 0.5 = 1.5. The check at 1.1 falls
// between the two: no longer emitting, still alive, no callback yet. At 1.6 both are over.
TEST_F(EffectsTest, ParticleSystemLivesDurationPlusLifetimeThenRunsItsStopCallback) {
    auto go = engine::GameObject::create("fx");
    auto system = go->addComponent<engine::ParticleSystem>();
    system->looping = false;
    system->duration = 1;
    system->startLifetime = 0.5f;
    system->stopAction = engine::ParticleStopAction::Callback;
    auto listener = go->addComponent<StopListener>();
    frames(2, 0.25);  // starts (play on awake) and runs
    EXPECT_TRUE(system->isPlaying());
    frames(3, 0.2);  // 1.1
    EXPECT_FALSE(system->isEmitting());
    EXPECT_TRUE(system->isAlive());
    EXPECT_EQ(listener->stops, 0);
    frames(2, 0.25);
    EXPECT_FALSE(system->isAlive());
    EXPECT_EQ(listener->stops, 1);
    frames(2, 0.25);
    EXPECT_EQ(listener->stops, 1);
}

TEST_F(EffectsTest, SimulateDrivesChildrenAndStopClearEndAlive) {
    auto go = engine::GameObject::create("fx");
    auto system = go->addComponent<engine::ParticleSystem>();
    auto child = engine::GameObject::create("spark");
    child->transform()->setParent(go->transform());
    auto childSystem = child->addComponent<engine::ParticleSystem>();
    for (auto& s : {system, childSystem}) {
        s->autoSimulate = false;
        s->looping = false;
        s->duration = 2;
    }
    childSystem->duration = 3;
    // The second argument carries the call on to the child. At 2.5 the parent is past its duration
    // of 2, while the child, with 3, still emits.
    system->simulate(2.5f, true, true);
    EXPECT_FALSE(system->isEmitting());
    EXPECT_TRUE(childSystem->isEmitting());
    EXPECT_NEAR(childSystem->time(), 2.5f, 1e-6);
    // stop() ends emission but leaves the living particles, so the system counts as alive until
    // clear() removes them.
    system->stop();
    EXPECT_TRUE(system->isAlive());
    system->clear();
    EXPECT_FALSE(system->isAlive());
    // Looping systems stay alive.
    system->looping = true;
    system->simulate(10, false, true);
    EXPECT_TRUE(system->isAlive(false));
}

TEST_F(EffectsTest, TrailRecordsPointsAndDropsOldOnes) {
    auto go = engine::GameObject::create("bullet");
    auto trail = go->addComponent<engine::TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    frame();
    go->transform()->setPosition({0.05f, 0, 0});
    frame();
    // The first frame recorded the origin. The move of 0.05 is shorter than the minimum distance
    // of 0.1, so it adds no point; the move to x 1 does.
    EXPECT_EQ(trail->positionCount(), 1);
    go->transform()->setPosition({1, 0, 0});
    frame();
    EXPECT_EQ(trail->positionCount(), 2);
    // After 0.75 both earlier points are older than the trail's time of 0.5.
    frames(3, 0.25);
    EXPECT_EQ(trail->positionCount(), 1);  // the old ones went, the current position came
}

struct Halve final : engine::FullScreenEffect {
    // Writes by index, so the destination must already have as many pixels as the source. Alpha is
    // kept.
    void onRenderImage(const engine::FrameImage& source, engine::FrameImage& destination) override {
        for (size_t i = 0; i < source.pixels.size(); ++i) {
            auto c = source.pixels[i];
            destination.pixels[i] = {c.r / 2, c.g / 2, c.b / 2, c.a};
        }
    }
};

TEST_F(EffectsTest, FullScreenEffectsRunInOrderOnTheCameraObject) {
    auto camera = engine::GameObject::create("Main Camera");
    engine::FrameImage image{1, 1, {engine::Color(1, 1, 1, 1)}};
    // With no effect on the object apply() returns false, which tells the caller that the image
    // was not processed.
    EXPECT_FALSE(engine::FullScreenEffects::apply(*camera, image));
    camera->addComponent<Halve>();
    auto second = camera->addComponent<Halve>();
    EXPECT_TRUE(engine::FullScreenEffects::apply(*camera, image));
    // The result is written back into the same image. Two effects give 1 / 2 / 2 = 0.25, and the
    // next call starts from there: with one effect disabled it gives 0.125.
    EXPECT_FLOAT_EQ(image.pixels[0].r, 0.25f);
    second->setEnabled(false);
    EXPECT_TRUE(engine::FullScreenEffects::apply(*camera, image));
    EXPECT_FLOAT_EQ(image.pixels[0].r, 0.125f);
}

}  // namespace
