// Notifications: handlers may unsubscribe themselves or others while one is raised.
#include <gmock/gmock.h>

#include "engine/core/Event.h"

using ::testing::ElementsAre;

// A handler removed by an earlier one during a raise is skipped in that same raise, while later
// handlers still run; unsubscribing an id twice returns false.
TEST(Event, UnsubscribingDuringARaise) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead because the first handler captures it by reference; its id is filled in
    // before the raise.
    int second = 0;
    int first = event.subscribe([&](int v) {
        calls.push_back("first " + std::to_string(v));
        event.unsubscribe(second);
    });
    second = event.subscribe([&](int) { calls.push_back("second"); });
    event.subscribe([&](int v) { calls.push_back("third " + std::to_string(v)); });
    event.raise(1);
    EXPECT_THAT(calls, ElementsAre("first 1", "third 1"));
    EXPECT_TRUE(event.unsubscribe(first));
    EXPECT_FALSE(event.unsubscribe(first));
    calls.clear();
    event.raise(2);
    EXPECT_THAT(calls, ElementsAre("third 2"));
}
