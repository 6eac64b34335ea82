// The engine's one guard of callbacks: whatever escapes is reported, never rethrown, and an
// installed route sees the error first.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/time/Routines.h"
#include "support/EngineTest.h"

namespace {

using engine::Log;
using engine::LogSeverity;

// Runs throwing callbacks through the guard and checks the two places an error can end up: the
// log, or a vector filled by the route. A test that wants the route installs it first, and the
// destructor puts the earlier one back. The last test throws from a routine inside the frame loop
// and expects the same path.
class GuardTest : public EngineTest {
protected:
    // The route captures this, so it has to go before routed is destroyed.
    ~GuardTest() override { Log::setErrorRoute(std::move(previous_)); }
    // A route that takes errors whose message starts with "routed".
    void routeRoutedErrors() {
        previous_ = Log::setErrorRoute([this](const std::exception& error) {
            // False declines the error and leaves it to the log; true claims it and keeps it out
            // of the log.
            if (std::string_view(error.what()).rfind("routed", 0) != 0) return false;
            routed.push_back(error.what());
            return true;
        });
    }
    std::vector<std::string> routed;

private:
    Log::ErrorRoute previous_;
};

TEST_F(GuardTest, WhateverEscapesIsLoggedAndTheResultSaysSo) {
    EXPECT_TRUE(Log::guarded([] {}, "unknown"));
    EXPECT_FALSE(Log::guarded([] { throw std::runtime_error("broke"); }, "unknown"));
    // An int has no what(), so the second argument becomes the logged text.
    EXPECT_FALSE(Log::guarded([] { throw 42; }, "an unknown error in a test callback"));
    EXPECT_EQ(log.texts(LogSeverity::Exception), (std::vector<std::string>{"broke", "an unknown error in a test callback"}));
}

TEST_F(GuardTest, TheRouteTakesWhatItKnowsAndTheRestIsLogged) {
    routeRoutedErrors();
    EXPECT_FALSE(Log::guarded([] { throw std::runtime_error("routed: a script error"); }, "unknown"));
    EXPECT_FALSE(Log::guarded([] { throw std::runtime_error("a host error"); }, "unknown"));
    // The route takes a std::exception, so an int is logged without it.
    EXPECT_FALSE(Log::guarded([] { throw 42; }, "unknown"));
    EXPECT_EQ(routed, std::vector<std::string>{"routed: a script error"});
    EXPECT_EQ(log.texts(LogSeverity::Exception), (std::vector<std::string>{"a host error", "unknown"}));
}

engine::Routine failsAfterAFrame() {
    co_await engine::nextFrame();
    throw std::runtime_error("routed: from a routine");
}

TEST_F(GuardTest, AnErrorEscapingARoutineTakesTheSameWay) {
    routeRoutedErrors();
    engine::Routines::start(failsAfterAFrame());
    frames(2);
    EXPECT_EQ(routed, std::vector<std::string>{"routed: from a routine"});
    EXPECT_TRUE(log.texts(LogSeverity::Exception).empty());
}

}  // namespace
