#pragma once
// The base fixture of engine-driven tests: a fresh engine owner, a hand-driven clock and a
// capture of the engine log. Fixtures of higher layers add their owners to `runtimes`;
// restart() destroys and recreates them all (the clock goes back to the steady one).
// frame() advances the clock and runs one frame.
#include <memory>

#include <gtest/gtest.h>

#include "engine/EngineRuntime.h"
#include "engine/log/Log.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"
#include "support/Runtimes.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        runtimes.add<engine::EngineRuntime>();
        engine::Time::setSource(clock);
    }
    ~EngineTest() override { runtimes.stop(); }

    void restart() { runtimes.restart(); }

    // Advances the clock by `seconds` and runs one frame.
    void frame(double seconds = 1.0 / 30) {
        clock->advance(seconds);
        engine::Player::runFrame();
    }
    void frames(int count, double seconds = 1.0 / 30) {
        for (int i = 0; i < count; ++i) frame(seconds);
    }

    std::shared_ptr<engine::ManualTimeSource> clock = std::make_shared<engine::ManualTimeSource>();
    engine::LogCapture log;
    Runtimes runtimes;
};
