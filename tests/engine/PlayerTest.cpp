// The frame loop: fixed steps against the frame delta, time scale, engine systems and
// their phases, and quitting.
#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;
using engine::Player;
using engine::PlayerPhase;
using engine::Time;

// Feeds the player frames of chosen lengths and checks what it makes of them: the number of fixed
// steps, the values of the game clock and the order of the phases. Counting is done by small
// systems registered with the player, whose lambdas write to locals of the test. Settings are made
// before the first frame they should affect.
class PlayerTest : public EngineTest {};

TEST_F(PlayerTest, FixedStepsFollowScaledGameTime) {
    struct Case {
        double frameSeconds;
        int frames;
        double fixedStep;
        double timeScale;
        int expectedSteps;
    };
    // Steps are whole multiples of the fixed step that fit into the scaled time: 3 frames of 1/30
    // s give 0.1 s, or 5 steps of 0.02 s, and 10 at double speed. In the last case 1/3 s holds
    // 16.67 steps, so 16 run.
    const Case cases[] = {
        {1.0 / 30, 3, 0.02, 1.0, 5},   // 0.1 s of game time
        {1.0 / 60, 6, 0.02, 1.0, 5},   // several frames without a step
        {1.0 / 30, 30, 0.02, 0.0, 0},  // paused game time
        {1.0 / 30, 3, 0.02, 2.0, 10},  // double speed
        {1.0, 1, 0.02, 1.0, 16},       // the frame is capped at maximumDeltaTime (1/3 s)
    };
    for (const auto& test : cases) {
        // Each case needs a fresh run, or time and systems of the previous one would add to its
        // count. The clock and time settings are therefore given again afterwards.
        restart();
        Time::setSource(clock);
        Time::setFixedDeltaTime(test.fixedStep);
        Time::setTimeScale(test.timeScale);
        int steps = 0;
        std::vector<double> stepDeltas;
        Player::addSystem(PlayerPhase::FixedUpdate, [&] {
            ++steps;
            // Inside a fixed step deltaTime() is the step's length, not the frame's.
            stepDeltas.push_back(Time::deltaTime());
        });
        frames(test.frames, test.frameSeconds);
        EXPECT_EQ(steps, test.expectedSteps) << test.frameSeconds << " x" << test.frames << " scale " << test.timeScale;
        for (double delta : stepDeltas) EXPECT_DOUBLE_EQ(delta, test.fixedStep);
    }
}

TEST_F(PlayerTest, StepCapDropsTheBacklog) {
    Player::setMaxFixedStepsPerFrame(3);
    Time::setFixedDeltaTime(0.02);
    int steps = 0;
    Player::addSystem(PlayerPhase::FixedUpdate, [&] { ++steps; });
    // 0.2 s is worth 10 steps. Three run and the other seven are dropped, so the next frame adds
    // just one.
    frame(0.2);
    EXPECT_EQ(steps, 3);
    frame(0.02);  // the dropped steps do not come back
    EXPECT_EQ(steps, 4);
}

TEST_F(PlayerTest, TimeScaleScalesGameTimeOnly) {
    Time::setTimeScale(0.5);
    frames(10);
    // Ten frames of 1/30 s at half speed make 1/6 s of game time, against 1/3 s unscaled.
    EXPECT_NEAR(Time::time(), 10.0 / 60, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 10.0 / 30, 1e-9);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 60, 1e-9);
    EXPECT_EQ(Time::frameCount(), 10);
}

TEST_F(PlayerTest, SystemsRunInTheirPhases) {
    Time::setFixedDeltaTime(1.0 / 30);
    auto journal = newJournal();
    engine::GameObject::create("a")->addComponent<Recorder>(journal, "a");
    journal->clear();
    // Registered out of order, so that only the phase can explain the order below. Within the
    // fixed phase the system runs ahead of the components.
    for (auto [phase, name] : {std::pair{PlayerPhase::PostLateUpdate, "post"}, {PlayerPhase::EarlyUpdate, "early"},
                               {PlayerPhase::PreLateUpdate, "prelate"}, {PlayerPhase::PreUpdate, "pre"},
                               {PlayerPhase::FixedUpdate, "fixedsys"}})
        Player::addSystem(phase, [journal, name = std::string(name)] { journal->push_back(name); });
    frame();
    EXPECT_THAT(*journal, ElementsAre("early", "a.start", "fixedsys", "a.fixed", "pre", "a.update", "prelate", "a.late",
                                      "post"));
}

TEST_F(PlayerTest, SystemsCanBeRemovedWhileRunning) {
    int first = 0, second = 0;
    // Declared before the first system, whose lambda reads it by reference; the real id is filled
    // in below, before a frame runs.
    int secondId = 0;
    Player::addSystem(PlayerPhase::PreUpdate, [&] {
        ++first;
        Player::removeSystem(secondId);
    });
    secondId = Player::addSystem(PlayerPhase::PreUpdate, [&] { ++second; });
    frames(2);
    EXPECT_EQ(first, 2);
    // The removal takes effect within the pass already under way: the second system is gone before
    // its turn in the first frame.
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(Player::removeSystem(secondId));
}

TEST_F(PlayerTest, FirstFrameMeasuresFromClockInstallation) {
    // No earlier frame exists to measure from. The delta counts from the clock's installation, and
    // 0.25 s stays under the cap of 1/3 s.
    frame(0.25);
    EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.25);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.25);
}
