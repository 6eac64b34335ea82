// Shared loading requests: reference counts, re-announced completions, delayed disposal
// by the recycle bin, and pool reuse that never hands an owner someone else's outcome.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "RequestFixture.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;
using EStatus = Request::EStatus;

// Follows shared load requests through loading, release, disposal and reuse. load() returns the
// live request for a path or takes one from the pool; the release that brings the count to zero
// hands it to the recycle bin, which disposes of it during a frame; disposal erases the registry
// entry and puts the object back in the pool. Registry and pool are static, and the base fixture
// clears just the registry when a test ends. The constructor runs one frame so that both
// components have started before a test loads something.
class LoadRequestTest : public RequestTest {
protected:
    LoadRequestTest() {
        enableComponents();
        frame();
    }
    // A request that stays in progress, so that the scheduler keeps working.
    std::shared_ptr<ProbeRequest> blocker() { return send("Blocker"); }
};

TEST_F(LoadRequestTest, SecondLoadSharesTheRequestAndHearsOfItsCompletionLater) {
    auto first = ProbeLoadRequest::load("a.bytes");
    int firstHeard = 0, secondHeard = 0;
    first->completeAction.push_back([&](Request&) { ++firstHeard; });
    frame();
    EXPECT_EQ(firstHeard, 1);

    // The request is already complete, so this load raises the count to 2 and queues another
    // completion without a second start. The first callback stays at 1 because a completion drops
    // the callbacks it has run.
    auto second = ProbeLoadRequest::load("a.bytes");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->referenceCount(), 2);
    second->completeAction.push_back([&](Request&) { ++secondHeard; });
    EXPECT_EQ(secondHeard, 0) << "not within the caller's own call";
    frame();
    EXPECT_EQ(secondHeard, 1);
    EXPECT_EQ(firstHeard, 1);
    EXPECT_EQ(first->starts, 1);
}

TEST_F(LoadRequestTest, ReleasingTooOftenIsLoggedAndIgnored) {
    auto request = ProbeLoadRequest::load("a.bytes");
    frame();
    request->release();
    // The count is already 0 here: this call logs an error, leaves the count alone and does not
    // queue the request again.
    request->release();
    EXPECT_THAT(log.texts(engine::LogSeverity::Error),
                ::testing::ElementsAre("release ProbeLoadRequest a.bytes too many times 0."));
    EXPECT_EQ(request->referenceCount(), 0);
    EXPECT_EQ(RecycleBin::recyclableCount(), 1u) << "handed to the bin once";
}

TEST_F(LoadRequestTest, LoadedAgainBeforeDisposalItIsTakenBackWithItsResult) {
    auto request = ProbeLoadRequest::load("a.bytes");
    frame();
    request->release();
    EXPECT_EQ(RecycleBin::recyclableCount(), 1u);

    int heard = 0;
    auto again = ProbeLoadRequest::load("a.bytes");
    again->completeAction.push_back([&](Request&) { ++heard; });
    EXPECT_EQ(again, request);
    EXPECT_EQ(RecycleBin::recyclableCount(), 0u);
    EXPECT_EQ(again->result(), EResult::Success);
    EXPECT_EQ(again->error(), "loaded a.bytes");
    // Three frames leave ample time for a disposal, had the request stayed in the bin.
    frames(3);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(again->starts, 1) << "completed again, not loaded again";
    EXPECT_EQ(again->disposals, 0);
}

TEST_F(LoadRequestTest, ReleasedRequestsWaitUntilNoRequestIsInProgress) {
    auto busy = blocker();
    std::vector<std::shared_ptr<ProbeLoadRequest>> released;
    for (const char* path : {"a", "b", "c"}) released.push_back(ProbeLoadRequest::load(path));
    frame();
    for (auto& request : released) request->release();
    frames(5);
    EXPECT_EQ(RecycleBin::recyclableCount(), 3u);
    for (auto& request : released) EXPECT_EQ(request->disposals, 0);

    busy->succeed();
    frame();  // the blocker completes in this pass; the bin runs after it, in the same frame
    for (auto& request : released) EXPECT_EQ(request->disposals, 1) << request->path;
    EXPECT_EQ(RecycleBin::recyclableCount() + RecycleBin::progressingCount(), 0u);
    EXPECT_TRUE(ProbeLoadRequest::loaded().empty());
}

TEST_F(LoadRequestTest, DisposalsShareTheFramesBudget) {
    std::vector<std::shared_ptr<ProbeLoadRequest>> released;
    for (const char* path : {"a", "b", "c", "d", "e"}) {
        auto request = ProbeLoadRequest::load(path);
        // One disposal at 0.02 s is within the 1/30 s budget, two at 0.04 s are over it. Five
        // therefore take three frames: 2, 2 and 1.
        request->disposeStep = [clock = clock](ProbeLoadRequest&) { clock->advance(0.02); };
        released.push_back(request);
    }
    frame();
    auto disposed = [&] {
        int count = 0;
        for (auto& request : released) count += request->disposals;
        return count;
    };
    for (auto& request : released) request->release();
    frame();
    EXPECT_EQ(disposed(), 2);
    frame();
    EXPECT_EQ(disposed(), 4);
    frame();
    EXPECT_EQ(disposed(), 5);
}

TEST_F(LoadRequestTest, PoolNeverHandsAnOwnerSomeoneElsesOutcome) {
    auto owned = ProbeLoadRequest::load("mine");
    frame();
    owned->release();
    frame();
    ASSERT_EQ(owned->disposals, 1);
    EXPECT_TRUE(ProbeLoadRequest::pool().contains(owned.get()));

    // The old owner still holds it: the next load gets another object.
    auto other = ProbeLoadRequest::load("theirs");
    other->holdOpen = true;
    EXPECT_NE(other, owned);
    EXPECT_EQ(owned->path, "mine");
    EXPECT_EQ(owned->result(), EResult::Success);
    EXPECT_EQ(owned->error(), "loaded mine");

    // Once the owner lets go, the pooled object is reused.
    ProbeLoadRequest* idle = owned.get();
    // The raw pointer adds no reference, so after this reset the pool is free to hand the object
    // out again.
    owned.reset();
    EXPECT_EQ(ProbeLoadRequest::load("later").get(), idle);
}

TEST_F(LoadRequestTest, WaitingFinishesSynchronouslyAndTheSchedulerAnnouncesIt) {
    auto request = ProbeLoadRequest::load("a.bytes");
    request->holdOpen = true;  // set after load(): the request has not started yet
    int heard = 0;
    request->completeAction.push_back([&](Request&) { ++heard; });
    // holdOpen keeps onStart from setting a result, so the outcome has to come from
    // onWaitForCompletion, hence the text "waited a.bytes". Waiting starts the request itself, and
    // the frame that follows runs the callback with starts still at 1.
    request->waitForCompletion();
    EXPECT_EQ(request->status(), EStatus::Complete);
    EXPECT_EQ(request->error(), "waited a.bytes");
    EXPECT_EQ(heard, 0);
    frame();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(request->starts, 1);
}

}  // namespace
}  // namespace content::testing
