// The base request: results and status, the completion semantics, awaiting from a
// routine, the action request and the pools it comes from.
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "RequestFixture.h"
#include "content/request/ActionRequest.h"
#include "engine/time/Routines.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;
using EStatus = Request::EStatus;
using ::testing::ElementsAre;

// Covers the request's own contract and two things built on it. The first two tests call start,
// setResult, cancel and complete directly, without running a frame, so that status and callbacks
// are seen apart from the scheduler. The next two run frames to show a routine awaiting a request
// and an action going from pool to scheduler and back; the last uses a pool alone.
class BaseRequestTest : public RequestTest {};

TEST_F(BaseRequestTest, SetResultDecidesTheStatus) {
    struct Case {
        EResult result;
        EStatus status;
    };
    for (auto [result, status] : {Case{EResult::Default, EStatus::Wait}, Case{EResult::Success, EStatus::Complete},
                                  Case{EResult::Failed, EStatus::Complete},
                                  Case{EResult::Cancelled, EStatus::Complete}}) {
        ProbeRequest request;
        request.start();
        // Default leads back to Wait even after a start, while the other three results complete
        // the request. progress becomes 1 in each case, Default included.
        request.setResult(result, "why");
        EXPECT_EQ(request.status(), status) << toString(result);
        EXPECT_EQ(request.error(), "why");
        EXPECT_FLOAT_EQ(request.progress, 1);
    }
    ProbeRequest cancelled;
    cancelled.setResult(EResult::Failed, "earlier");
    cancelled.cancel();
    EXPECT_EQ(cancelled.result(), EResult::Cancelled);
    EXPECT_EQ(cancelled.error(), "");
    EXPECT_FALSE(cancelled.update());

    // Reset brings it back to Wait, but the outcome stays until the next setResult.
    cancelled.completeAction.push_back([](Request&) {});
    cancelled.Reset();
    EXPECT_EQ(cancelled.status(), EStatus::Wait);
    EXPECT_EQ(cancelled.result(), EResult::Cancelled);
    EXPECT_TRUE(cancelled.completeAction.empty());
    cancelled.start();
    // The second call finds the request no longer waiting and does nothing, so onStart runs once.
    cancelled.start();
    EXPECT_EQ(cancelled.starts, 1);
}

TEST_F(BaseRequestTest, CallbacksAddedDuringACompletionWaitForTheNextOne) {
    auto request = std::make_shared<ProbeRequest>();
    std::vector<std::string> heard;
    std::function<void(Request&)> again = [&](Request&) { heard.push_back("again"); };
    request->completeAction.push_back([&](Request&) { heard.push_back("first"); });
    // This callback appends to the very list being run: the addition must not be heard in this
    // completion, and the callbacks after this one must still run.
    request->completeAction.push_back([&](Request& r) {
        heard.push_back("second");
        r.completeAction.push_back(again);
    });
    request->completeAction.push_back([&](Request&) { throw std::runtime_error("listener broke"); });
    request->completeAction.push_back([&](Request&) { heard.push_back("fourth"); });

    request->complete();
    EXPECT_THAT(heard, ElementsAre("first", "second", "fourth"));
    EXPECT_TRUE(log.contains("listener broke"));
    // The one left is `again`; callbacks that have run are gone, including the one that threw.
    ASSERT_EQ(request->completeAction.size(), 1u);

    heard.clear();
    request->complete();
    EXPECT_THAT(heard, ElementsAre("again"));
    EXPECT_TRUE(request->completeAction.empty());
    EXPECT_EQ(request->completions, 2);
}

// The request is taken by value so that the suspended coroutine holds its own reference;
// resumedInFrame is a bare pointer, and its target must outlive the routine.
engine::Routine awaitRequest(std::shared_ptr<ProbeRequest> request, int64_t* resumedInFrame) {
    co_await request;
    *resumedInFrame = engine::Time::frameCount();
}

TEST_F(BaseRequestTest, RoutineWaitsUntilTheRequestIsComplete) {
    enableComponents();
    frame();
    auto request = send();
    int64_t resumedInFrame = -1;
    engine::Routines::start(awaitRequest(request, &resumedInFrame));
    frames(3);
    EXPECT_EQ(resumedInFrame, -1);
    // The routine waits for the status, which turns Complete during this update, and not for the
    // callbacks, which the scheduler runs a frame later.
    request->updateStep = [](ProbeRequest& r) { r.succeed(); };
    frame();
    const int64_t completedIn = engine::Time::frameCount();
    // Routines resume after the frame's updates, so the scheduler's pass has run.
    EXPECT_EQ(resumedInFrame, completedIn);
}

TEST_F(BaseRequestTest, ActionRunsFromTheSchedulerAndItsRequestReturnsToThePool) {
    enableComponents();
    frame();
    int calls = 0;
    // Keeping just the raw pointer drops the caller's reference at once, so after completion the
    // pool can reuse the object.
    Request* first = ActionRequest::callAsync([&] { ++calls; }).get();
    EXPECT_EQ(calls, 0) << "never within the caller's own call";
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(ActionRequest::pool().contains(static_cast<ActionRequest*>(first)));

    // Idle and held by nobody: reused, first in first out.
    auto second = ActionRequest::callAsync([&] { calls += 10; });
    EXPECT_EQ(second.get(), first);
    frame();
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(second->result(), EResult::Success);
    EXPECT_FALSE(second->action) << "an idle instance keeps nothing alive";

    // Still held by its caller: a new instance, and the held one keeps its own outcome.
    auto third = ActionRequest::callAsync([&] { throw std::runtime_error("action broke"); });
    EXPECT_NE(third.get(), second.get());
    frame();
    EXPECT_EQ(second->result(), EResult::Success);
    EXPECT_EQ(third->result(), EResult::Failed);
    EXPECT_EQ(third->error(), "action broke");
}

// An id of 0 marks a newly made instance, since the test gives the pooled ones 1 and 2.
struct Item {
    int id = 0;
};

TEST_F(BaseRequestTest, PoolHandsOutOnlyInstancesNobodyHolds) {
    ObjectPool<Item> pool;
    auto a = pool.take();
    auto b = pool.take();
    a->id = 1;
    b->id = 2;
    pool.put(a);
    pool.put(a);  // a second return of the same completion
    pool.put(b);
    // Three puts leave two entries: the repeated return of `a` is ignored, as a double entry could
    // reach two owners.
    EXPECT_EQ(pool.idleCount(), 2u);

    b.reset();
    auto taken = pool.take();  // `a` is still held here: passed over, kept in place
    EXPECT_EQ(taken->id, 2);
    // The pool still has `a`, but the test holds it, so take() makes a new instance and the idle
    // count stays at 1.
    auto fresh = pool.take();
    EXPECT_EQ(fresh->id, 0);
    EXPECT_EQ(pool.idleCount(), 1u);

    Item* held = a.get();
    a.reset();
    EXPECT_EQ(pool.take().get(), held);
    EXPECT_EQ(pool.idleCount(), 0u);
}

}  // namespace
}  // namespace content::testing
