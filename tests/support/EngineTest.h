#pragma once
// The base fixture of engine-driven tests: a freshly reset engine, a hand-driven clock
// and a capture of the engine log. frame() advances the clock and runs one frame.
#include <memory>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/testing/Reset.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        engine::resetForTests();
        engine::Time::setSource(clock);
    }
    ~EngineTest() override { engine::resetForTests(); }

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
};
