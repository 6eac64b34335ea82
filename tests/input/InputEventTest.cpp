// The recognizer's handler lists: changes made by handlers while an event is raised.
#include <gtest/gtest.h>

#include <string>

#include "input/InputEvent.h"

namespace {

using input::InputDataList;
using input::InputEvent;

TEST(InputEvent, HandlersAddedDuringARaiseWaitAndRemovedOnesAreNotCalled) {
    InputEvent event;
    auto list = InputDataList::create();
    std::string calls;
    // The first handler needs the id of one added after it, so it captures this variable by
    // reference and reads it during the raise.
    int second = 0;
    event.add([&](InputDataList&) {
        calls += "a";
        event.remove(second);
        event.add([&](InputDataList&) { calls += "c"; });
    });
    second = event.add([&](InputDataList&) { calls += "b"; });
    event.raise(*list);
    EXPECT_EQ(calls, "a");
    // Two handlers at the start, minus "b", plus the first "c".
    EXPECT_EQ(event.size(), 2u);
    calls.clear();
    event.raise(*list);
    // The repeated removal of "b" inside "a" does nothing, and the "c" added now waits like the
    // one before it.
    EXPECT_EQ(calls, "ac");  // "a" adds another "c" for next time
    EXPECT_FALSE(event.remove(second));
}

TEST(InputEvent, AHandlerMayClearTheEventItIsCalledFrom) {
    InputEvent event;
    auto list = InputDataList::create();
    int calls = 0;
    event.add([&](InputDataList&) {
        ++calls;
        event.clear();
    });
    event.add([&](InputDataList&) { ++calls; });
    event.raise(*list);
    // Clearing takes effect within the running raise: the second handler is skipped.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.empty());
    event.raise(*list);
    EXPECT_EQ(calls, 1);
}

}  // namespace
