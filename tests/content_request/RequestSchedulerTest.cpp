// The scheduler's frame pass: queue limits, the start and advance phases, and the time
// budget measured on the engine's real-time clock (advanced inside steps to overrun it).
#include <memory>
#include <vector>

#include "RequestFixture.h"

namespace content::testing {
namespace {

using EStatus = Request::EStatus;

// Checks how a scheduler pass spends its frame. Requests are queued by type name; a pass starts
// waiting ones up to the queue's limit, advances those in progress, completes finished ones, and
// stops once more than 1/30 s has gone. Apart from the queue limit test, the tests let the
// components start in a frame of their own before sending. Steps may be attached after sending,
// because sending runs no step. Steps and callbacks push the test clock forward, so the budget
// runs out at exact points without real waiting.
class RequestSchedulerTest : public RequestTest {};

// The requests share one type and so one queue, and come back in sending order. ProbeRequest keeps
// the bare pointer, so type must outlive them, as string literals do.
std::vector<std::shared_ptr<ProbeRequest>> sendMany(int count, const char* type) {
    std::vector<std::shared_ptr<ProbeRequest>> sent;
    for (int i = 0; i < count; ++i) {
        auto request = std::make_shared<ProbeRequest>(type);
        request->sendRequest();
        sent.push_back(request);
    }
    return sent;
}

int startedCount(const std::vector<std::shared_ptr<ProbeRequest>>& requests) {
    int started = 0;
    for (const auto& request : requests) started += request->starts;
    return started;
}

TEST_F(RequestSchedulerTest, QueueLimitDependsOnWhetherTheComponentHadStarted) {
    auto early = sendMany(12, "Early");
    EXPECT_EQ(RequestScheduler::findQueue("Early")->maxRequests, 10);
    frame();
    EXPECT_EQ(startedCount(early), 0) << "nothing runs before the component is enabled";

    enableComponents();
    frame();
    EXPECT_EQ(RequestScheduler::maxRequests(), 30);
    EXPECT_TRUE(RequestScheduler::autoSlicing());
    EXPECT_FLOAT_EQ(RequestScheduler::maxUpdateTimeSlice(), 1.0f / 30);
    // This queue was created before the component started and keeps its limit of 10, so 2 of the
    // 12 still wait. The Late queue, created afterwards, gets 30 and leaves 5 of its 35 waiting.
    EXPECT_EQ(startedCount(early), 10);
    EXPECT_EQ(RequestScheduler::findQueue("Early")->queue().size(), 2u);

    auto late = sendMany(35, "Late");
    frame();
    EXPECT_EQ(RequestScheduler::findQueue("Late")->maxRequests, 30);
    EXPECT_EQ(startedCount(late), 30);

    RequestScheduler::instance()->setEnabled(false);
    early[0]->succeed();
    frame();
    EXPECT_EQ(early[0]->completions, 0) << "a disabled scheduler does not run";
}

TEST_F(RequestSchedulerTest, StartedRequestsAreAdvancedAndCompletedInTheSameFrame) {
    enableComponents();
    frame();
    auto lasting = send();
    auto instant = send();
    // Finishing within its start lets the request skip the update and complete in the same pass.
    instant->startStep = [](ProbeRequest& r) { r.succeed(); };
    int heard = 0;
    instant->completeAction.push_back([&](Request&) { ++heard; });
    EXPECT_EQ(lasting->status(), EStatus::Wait);

    frame();
    EXPECT_EQ(lasting->status(), EStatus::Processing);
    EXPECT_EQ(lasting->updates, 1);
    EXPECT_EQ(instant->updates, 0);
    EXPECT_EQ(instant->completions, 1);
    EXPECT_EQ(heard, 1);

    // Finished during its update: completed by the next frame's pass, not twice.
    lasting->updateStep = [](ProbeRequest& r) { r.succeed(); };
    frame();
    EXPECT_EQ(lasting->completions, 0);
    frame();
    EXPECT_EQ(lasting->completions, 1);
    EXPECT_EQ(lasting->updates, 2);
    EXPECT_TRUE(RequestScheduler::findQueue("ProbeRequest")->processing().empty());
    EXPECT_FALSE(RequestScheduler::working());

    // Sent again while complete: completed again, not started again.
    lasting->sendRequest();
    EXPECT_TRUE(RequestScheduler::working());
    frame();
    EXPECT_EQ(lasting->completions, 2);
    EXPECT_EQ(lasting->starts, 1);
}

TEST_F(RequestSchedulerTest, UnlimitedQueueStartsEverythingInOnePass) {
    enableComponents();
    frame();
    auto requests = sendMany(100, "Unlimited");
    // Sending has created the queue, so findQueue has something to return; 0 lifts the limit.
    RequestScheduler::findQueue("Unlimited")->maxRequests = 0;
    frame();
    EXPECT_EQ(startedCount(requests), 100);
    EXPECT_EQ(RequestScheduler::findQueue("Unlimited")->processing().size(), 100u);
}

struct BudgetCase {
    double secondsPerStart;
    int startedInFirstFrame;
};

class StartBudgetTest : public RequestSchedulerTest, public ::testing::WithParamInterface<BudgetCase> {};

// The budget is tested after every start; the limit is strictly "more than 1/30 s".
TEST_P(StartBudgetTest, StartPhaseStopsOnceTheBudgetIsSpent) {
    enableComponents();
    frame();
    auto requests = sendMany(8, "Costly");
    for (auto& request : requests) request->startStep = spend(GetParam().secondsPerStart);
    frame();
    EXPECT_EQ(startedCount(requests), GetParam().startedInFirstFrame);
    // The budget ran out in the start phase: the started ones were not advanced.
    if (GetParam().startedInFirstFrame < 8) {
        EXPECT_EQ(requests[0]->updates, 0);
    }
}

// The budget is about 0.0333 s. At 0.01 s per start the third reaches 0.03 and the pass goes on,
// the fourth reaches 0.04 and it stops. At exactly 1/30 s the first start is equal, not over, so a
// second follows.
INSTANTIATE_TEST_SUITE_P(Costs, StartBudgetTest,
                         ::testing::Values(BudgetCase{0.0, 8}, BudgetCase{0.01, 4}, BudgetCase{1.0 / 30, 2},
                                           BudgetCase{0.02, 2}, BudgetCase{0.05, 1}));

TEST_F(RequestSchedulerTest, CompletionsStopOnceTheBudgetIsSpent) {
    enableComponents();
    frame();
    auto requests = sendMany(5, "Completing");
    int heard = 0;
    for (auto& request : requests) {
        // Starting costs nothing here; the 0.02 s falls in the callbacks. Two make 0.04 s, over
        // the budget, so the five completions spread as 2, 2 and 1.
        request->startStep = [](ProbeRequest& r) { r.succeed(); };
        request->completeAction.push_back([&, clock = clock](Request&) {
            ++heard;
            clock->advance(0.02);
        });
    }
    frame();
    EXPECT_EQ(heard, 2);
    frame();
    EXPECT_EQ(heard, 4);
    frame();
    EXPECT_EQ(heard, 5);
}

TEST_F(RequestSchedulerTest, QueuesAfterAnOverrunWaitUntilTheEarlierQueueLeavesBudget) {
    enableComponents();
    frame();
    auto costly = sendMany(3, "First");
    for (auto& request : costly) request->startStep = spend(0.05);
    auto cheap = send("Second");
    // A single 0.05 s start overruns the budget, so each of these frames starts one costly request
    // and ends there. The fourth has no start left to pay for, advances the first queue at no cost
    // and reaches the second.
    for (int f = 1; f <= 3; ++f) {
        frame();
        EXPECT_EQ(startedCount(costly), f);
        EXPECT_EQ(cheap->starts, 0) << "frame " << f;
    }
    frame();
    EXPECT_EQ(cheap->starts, 1);
    EXPECT_EQ(costly[0]->updates, 1);
}

TEST_F(RequestSchedulerTest, WithoutAutoSlicingEveryQueueIsFullyProcessed) {
    enableComponents();
    frame();
    RequestScheduler::setAutoSlicing(false);
    auto costly = sendMany(5, "First");
    for (auto& request : costly) request->startStep = spend(0.5);
    auto cheap = send("Second");
    frame();
    // The five starts took 2.5 s, yet busy() stays false with slicing off, so a step that polls it
    // would not break off either.
    EXPECT_FALSE(RequestScheduler::busy());
    EXPECT_EQ(startedCount(costly), 5);
    EXPECT_EQ(cheap->updates, 1);
}

// Long steps inside a request test the budget between items and go on next frame.
TEST_F(RequestSchedulerTest, LongStepResumesInTheNextFrame) {
    enableComponents();
    frame();
    int itemsLeft = 10;
    std::vector<int> itemsPerFrame;
    auto request = send();
    // The step does one item before asking busy(), so it makes progress even in a crowded frame.
    // Four items reach 0.04 s, giving 4, 4 and 2; the third update succeeds and the fourth frame
    // completes the request.
    request->updateStep = [&, clock = clock](ProbeRequest& r) {
        int done = 0;
        while (itemsLeft > 0) {
            clock->advance(0.01);
            --itemsLeft;
            ++done;
            if (RequestScheduler::busy()) break;
        }
        itemsPerFrame.push_back(done);
        if (itemsLeft == 0) r.succeed();
    };
    frames(3);
    EXPECT_EQ(itemsPerFrame, (std::vector<int>{4, 4, 2}));
    frame();
    EXPECT_EQ(request->completions, 1);
}

// Seconds since start-up grow without bound; the budget must not lose its resolution.
TEST_F(RequestSchedulerTest, BudgetIsMeasuredAsPreciselyAfterDaysOfRunning) {
    enableComponents();
    frame();
    // Near this value neighbouring floats lie 0.0625 s apart, wider than the whole budget, so
    // single-precision time would lose the 0.01 s steps. The expected count is the same 4 as just
    // after start-up.
    clock->set(1'000'000.0);  // eleven and a half days
    auto requests = sendMany(8, "Costly");
    for (auto& request : requests) request->startStep = spend(0.01);
    frame();
    EXPECT_EQ(startedCount(requests), 4);
}

TEST_F(RequestSchedulerTest, FaultyStepFailsItsRequestAndTheQueueGoesOn) {
    enableComponents();
    frame();
    auto faulty = send();
    faulty->updateStep = [](ProbeRequest&) { throw std::runtime_error("step broke"); };
    auto healthy = send();
    healthy->updateStep = [](ProbeRequest& r) { r.succeed(); };
    // The exception becomes a Failed result with its message as the error, and the healthy request
    // sent after it is still advanced in this frame. Both complete in the next.
    frame();
    EXPECT_EQ(faulty->result(), Request::EResult::Failed);
    EXPECT_EQ(faulty->error(), "step broke");
    EXPECT_TRUE(log.contains("step broke"));
    frame();
    EXPECT_EQ(faulty->completions, 1);
    EXPECT_EQ(healthy->completions, 1);
    EXPECT_EQ(faulty->updates, 1);
    EXPECT_FALSE(RequestScheduler::working());
}

}  // namespace
}  // namespace content::testing
