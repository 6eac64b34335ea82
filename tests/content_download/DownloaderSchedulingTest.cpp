// The downloader's frame: how many run at once, pause and resume, cancellation, retries,
// two downloads of one file, the pool, and what a destroyed downloader leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "DownloadFixture.h"
#include "content/download/DownloadHandlerWeb.h"
#include "engine/core/Destroy.h"
#include "engine/web/WebRequest.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;
using EStatus = DownloadRequestBase::EStatus;

// Steps the downloader one frame at a time against a fake transport and a hand-driven clock. Held
// transfers stay open until a test delivers bytes or finishes them, so a status, callback or byte
// range can be pinned to a given frame. A request goes from the queue to the running list, ends
// with a result, and has its completed callbacks run by the downloader a frame later; it may then
// enter the pool. Many checks depend on that delay between having a result and being completed.
class DownloaderScheduling : public DownloadFixture {
protected:
    // Null means there is no open web transfer: the request has no handler, its handler is of
    // another kind, or the transfer was released. The pointer is borrowed, so it must not be kept
    // across a pause or cancel.
    const engine::WebRequest* webOf(const std::shared_ptr<DownloadRequest>& request) {
        auto* handler = dynamic_cast<DownloadHandlerWeb*>(request->handler.get());
        return handler ? handler->webRequest().get() : nullptr;
    }
};

TEST_F(DownloaderScheduling, AtMostThreeRunAndTheFourthStartsInTheFrameAfterACompletion) {
    std::vector<std::shared_ptr<DownloadRequest>> requests;
    std::vector<std::string> files;
    for (int i = 0; i < 5; ++i) {
        files.push_back("f" + std::to_string(i));
        requests.push_back(Downloader::downloadAsync(held(files.back(), pattern(100, i))));
    }
    frame();
    EXPECT_EQ(Downloader::progressing().size(), 3u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(requests[i]->status(), i < 3 ? EStatus::Progressing : EStatus::Wait) << i;
    frames(3);
    EXPECT_EQ(requests[3]->status(), EStatus::Wait);

    bool completed = false;
    requests[1]->completed.push_back([&](DownloadRequest&) { completed = true; });
    // From here the slot takes three frames to change hands: the result, the completion, then the
    // next start.
    fake->finishHeld(url(files[1]));
    frame();  // the transfer is seen to end and the file is verified
    EXPECT_EQ(requests[1]->result(), EResult::Success);
    EXPECT_FALSE(completed);
    frame();  // the downloader completes it
    EXPECT_TRUE(completed);
    EXPECT_EQ(requests[3]->status(), EStatus::Wait);
    frame();  // and starts the next one
    EXPECT_EQ(requests[3]->status(), EStatus::Progressing);
    EXPECT_EQ(requests[4]->status(), EStatus::Wait);
    EXPECT_EQ(Downloader::progressing().size(), 3u);
}

TEST_F(DownloaderScheduling, UnlimitedWithZeroMaxDownloads) {
    // Zero lifts the default limit of three instead of stopping all downloads, so seven run after
    // one frame.
    Downloader::setMaxDownloads(0);
    std::vector<std::shared_ptr<DownloadRequest>> requests;
    for (int i = 0; i < 7; ++i) requests.push_back(Downloader::downloadAsync(held("u" + std::to_string(i), "x")));
    frame();
    EXPECT_EQ(Downloader::progressing().size(), 7u);
}

TEST_F(DownloaderScheduling, PauseAbortsTransfersHoldsTheQueueAndResumesWithRange) {
    const std::string body = pattern(1000);
    std::vector<std::shared_ptr<DownloadRequest>> requests;
    for (int i = 0; i < 4; ++i) requests.push_back(Downloader::downloadAsync(held("p" + std::to_string(i), body)));
    frame();
    fake->deliver(url("p0"), 300);
    clock->advance(0.1);
    frame();
    EXPECT_EQ(requests[0]->downloadedBytes, 300u);
    EXPECT_GT(requests[0]->bandwidth, 0u);

    Downloader::pause();
    EXPECT_TRUE(Downloader::paused());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i]->status(), EStatus::Paused);
        EXPECT_EQ(requests[i]->bandwidth, 0u);
        EXPECT_EQ(webOf(requests[i]), nullptr) << "the transfer is released";
    }
    EXPECT_EQ(fake->heldCount(), 0u) << "every transfer is aborted";
    EXPECT_EQ(readFile(savePath("p0")), body.substr(0, 300));

    fake->finishHeld(url("p1"));  // nothing is held any more: no effect
    frames(5);
    EXPECT_EQ(requests[3]->status(), EStatus::Wait) << "nothing starts while paused";
    EXPECT_EQ(fake->sent().size(), 3u);

    Downloader::unPause();
    // No frame runs between the resume and these checks: unPause itself reopens the transfers. p0
    // has 300 bytes on disk and asks for the rest; p1 has none and sends no range.
    EXPECT_EQ(requests[0]->status(), EStatus::Progressing);
    EXPECT_EQ(lastRange("p0"), "bytes=300-");
    EXPECT_EQ(lastRange("p1"), "");
    fake->finishHeld(url("p0"));
    ASSERT_TRUE(runUntilDone(requests[0]));
    EXPECT_EQ(requests[0]->result(), EResult::Success) << requests[0]->error;
    EXPECT_EQ(readFile(savePath("p0")), body);
}

TEST_F(DownloaderScheduling, PauseAfterAnUnseenEndVerifiesTheFileInsteadOfAskingPastItsEnd) {
    const std::string body = pattern(500);
    auto request = Downloader::downloadAsync(held("whole", body));
    frame();
    fake->finishHeld(url("whole"));  // ended on the transport, not yet polled
    // No frame may run before this pause, or the end would already be seen. All 500 bytes are on
    // disk, so a resume by length alone would ask for bytes=500-, which the file does not have.
    // The single sent request shows that the file was verified instead.
    Downloader::pause();
    Downloader::unPause();
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(sentCount("whole"), 1u);
}

TEST_F(DownloaderScheduling, CompletedRequestIsNotRestartedByPauseAndResume) {
    auto request = Downloader::downloadAsync(served("c", "abc"));
    frames(2);
    ASSERT_EQ(request->result(), EResult::Success);  // done, still in the running list
    // This request is still in the running list when the pause comes; it must stay Completed, or
    // unPause would download it again.
    Downloader::pause();
    EXPECT_EQ(request->status(), EStatus::Completed);
    Downloader::unPause();
    frames(2);
    EXPECT_EQ(sentCount("c"), 1u);
    EXPECT_EQ(request->result(), EResult::Success);
}

TEST_F(DownloaderScheduling, DownloadPausedBeforeItRanStartsWhenResumed) {
    const std::string body = pattern(700);
    writeFile(savePath("queued"), body.substr(0, 100));
    auto request = Downloader::downloadAsync(served("queued", body));
    request->pause();  // as a paused batch does with its queued downloads
    frames(3);
    EXPECT_EQ(request->status(), EStatus::Paused);
    EXPECT_TRUE(fake->sent().empty());
    // unPause on the request starts the transfer at once, which is why the range is read before
    // another frame.
    request->unPause();
    EXPECT_EQ(lastRange("queued"), "bytes=100-");
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile(savePath("queued")), body);
}

TEST_F(DownloaderScheduling, CancellingARunningDownloadReleasesItsTransfer) {
    auto request = Downloader::downloadAsync(held("cancel", pattern(100)));
    frame();
    ASSERT_EQ(fake->heldCount(), 1u);
    std::vector<EResult> seen;
    request->completed.push_back([&](DownloadRequest& done) { seen.push_back(done.result()); });
    request->cancel();
    EXPECT_EQ(request->status(), EStatus::Completed);
    EXPECT_EQ(request->result(), EResult::Cancelled);
    EXPECT_EQ(request->error, "User cancelled.");
    EXPECT_EQ(fake->heldCount(), 0u);
    EXPECT_EQ(webOf(request), nullptr);
    // The status and the transfer change inside cancel itself. The callback and the pool are
    // checked after a frame, and the single entry shows that the callback ran once.
    frame();
    EXPECT_EQ(seen, std::vector<EResult>{EResult::Cancelled});
    EXPECT_TRUE(Downloader::pool().contains(request.get()));
}

TEST_F(DownloaderScheduling, PoolHandsARequestOutAgainOnlyWhenItsOwnerLetGo) {
    auto first = Downloader::downloadAsync(served("one", "1111"));
    ASSERT_TRUE(runUntilDone(first));
    frame();
    ASSERT_TRUE(Downloader::pool().contains(first.get()));
    first->updated.push_back([](DownloadRequest&) { FAIL() << "an old owner's callback ran"; });

    // The owner still holds it: a new download gets another object, and the owner still
    // reads its own outcome.
    auto second = Downloader::downloadAsync(held("two", "22"));
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(first->result(), EResult::Success);
    EXPECT_EQ(first->url(), url("one"));

    // The raw pointer only serves to compare addresses; the pool keeps the object alive after the
    // owner's reference is dropped.
    DownloadRequest* reusable = first.get();
    first.reset();
    auto third = Downloader::downloadAsync(held("three", "333"));
    EXPECT_EQ(third.get(), reusable);
    EXPECT_EQ(third->url(), url("three"));
    EXPECT_EQ(third->status(), EStatus::Wait);
    EXPECT_EQ(third->result(), EResult::Default);
    EXPECT_EQ(third->error, "");
    EXPECT_EQ(third->downloadedBytes, 0u);
    EXPECT_FLOAT_EQ(third->progress, 0.0f);
    EXPECT_TRUE(third->updated.empty());
    EXPECT_TRUE(third->completed.empty());
    frames(3);
}

TEST_F(DownloaderScheduling, FailedRequestIsRetriedByItsOwnerAndResumes) {
    const std::string body = pattern(1000);
    engine::FakeWebTransport::Answer cut;
    // The cut transfer leaves 250 bytes on disk and a failed request, and the retry resumes from
    // there.
    cut.body = body.substr(0, 250);
    cut.transportError = "Connection reset by peer";
    fake->answer(url("flaky"), cut);
    auto content = DownloadContent::getContent(url("flaky"), savePath("flaky"), md5(body), body.size());
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    ASSERT_EQ(request->result(), EResult::Failed);

    // Retried while the downloader still lists it as running (it completes it only next
    // frame), and twice: it moves back to the queue, and runs once, in one place.
    fake->serve(url("flaky"), body);
    request->retry();
    request->retry();
    EXPECT_EQ(request->status(), EStatus::Wait);
    EXPECT_EQ(Downloader::queue().size(), 1u);
    EXPECT_TRUE(Downloader::progressing().empty());
    frame();
    EXPECT_EQ(Downloader::progressing().size(), 1u);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(lastRange("flaky"), "bytes=250-");
    EXPECT_EQ(readFile(savePath("flaky")), body);
}

TEST_F(DownloaderScheduling, RetryDoesNothingWhileTheTransferRuns) {
    auto request = Downloader::downloadAsync(held("busy", "data"));
    frame();
    // A running request must not be queued too, or it would stand in both lists and could be
    // started twice.
    request->retry();
    EXPECT_EQ(request->status(), EStatus::Progressing);
    EXPECT_TRUE(Downloader::queue().empty());
}

TEST_F(DownloaderScheduling, TwoDownloadsOfOneFileNeverWriteItAtOnce) {
    const std::string body = pattern(800);
    auto content = held("shared.bundle", body);
    auto first = Downloader::downloadAsync(content);
    // The same URL with no save path, hash or size must still be recognised as the same file.
    auto second = Downloader::downloadAsync(DownloadContent::getContent(url("shared.bundle"), "", "", 0));
    auto other = Downloader::downloadAsync(held("other", "x"));
    frame();
    EXPECT_EQ(first->status(), EStatus::Progressing);
    EXPECT_EQ(second->status(), EStatus::Wait) << "waits for the first";
    EXPECT_EQ(other->status(), EStatus::Progressing) << "and lets the next one pass";

    fake->finishHeld(url("shared.bundle"));
    ASSERT_TRUE(runUntilDone(second));
    EXPECT_EQ(second->result(), EResult::Success);
    EXPECT_EQ(second->error, "Nothing to download.");
    EXPECT_EQ(sentCount("shared.bundle"), 1u);
    EXPECT_EQ(readFile(savePath("shared.bundle")), body);
}

TEST_F(DownloaderScheduling, UpdatedCallbacksRunEveryFrameWithProgress) {
    auto request = Downloader::downloadAsync(held("progress", pattern(1000)));
    std::vector<float> progress;
    request->updated.push_back([&](DownloadRequest& r) { progress.push_back(r.progress); });
    frame();
    fake->deliver(url("progress"), 250);
    frame();
    fake->finishHeld(url("progress"));
    frame();
    // One call per frame: opened with nothing received, 250 of 1000 bytes, finished. A quarter is
    // exact in binary, so plain float equality holds.
    EXPECT_THAT(progress, ::testing::ElementsAre(0.0f, 0.25f, 1.0f));
}

TEST_F(DownloaderScheduling, BandwidthIsBytesPerMillisecondOfTheSampleTimesAThousand) {
    auto request = Downloader::downloadAsync(held("bw", pattern(100000)));
    frame();  // the sample begins when the transfer opens
    // A frame advances the clock by a thirtieth of a second itself, so that much is taken off to
    // land on 200 ms. The quotient is cut to a whole number before the multiplication: 1100 / 200
    // is 5.5, which gives 5000, and 3300 / 500 is 6.6, which gives 6000.
    clock->advance(0.2 - 1.0 / 30);
    fake->deliver(url("bw"), 1100);
    frame();  // 1100 bytes in 200 ms: 5.5 per millisecond
    EXPECT_EQ(request->bandwidth, 5000u);
    clock->advance(0.3 - 1.0 / 30);
    fake->deliver(url("bw"), 2200);
    frame();  // 3300 bytes in 500 ms
    EXPECT_EQ(request->bandwidth, 6000u);
    clock->advance(0.7);
    // About 1233 ms of the sample have now passed. Counting these bytes would give 7300 / 1233,
    // cut to 5 and so 5000; the unchanged 6000 shows that the old rate is kept. They are left out
    // of the new sample too: 350 / 100 is 3.5, giving 3000.
    fake->deliver(url("bw"), 4000);
    frame();  // past a second: a new sample begins, the last rate stands
    EXPECT_EQ(request->bandwidth, 6000u);
    clock->advance(0.1 - 1.0 / 30);
    fake->deliver(url("bw"), 350);
    frame();  // 350 bytes in 100 ms
    EXPECT_EQ(request->bandwidth, 3000u);
}

TEST_F(DownloaderScheduling, DestroyedDownloaderCancelsEverythingAndCallsTheBatches) {
    int batchUpdates = 0;
    int batchCancels = 0;
    Downloader::setBatchHooks([&] { ++batchUpdates; }, [&] { ++batchCancels; });
    auto running = Downloader::downloadAsync(held("r1", "a"));
    frame();
    EXPECT_EQ(batchUpdates, 1);
    Downloader::setMaxDownloads(1);
    auto waiting = Downloader::downloadAsync(held("r2", "b"));

    // Teardown happens inside this call, with no frame after it. The running request is cancelled
    // and its transfer closed; the one still queued keeps its Wait status, and the batches are
    // told through the second hook.
    engine::destroyImmediate(Downloader::instance()->gameObject());
    EXPECT_EQ(running->result(), EResult::Cancelled);
    EXPECT_EQ(fake->heldCount(), 0u);
    EXPECT_FALSE(Downloader::isDownloading());
    EXPECT_EQ(waiting->status(), EStatus::Wait);
    EXPECT_EQ(batchCancels, 1);
}

TEST_F(DownloaderScheduling, PausedFrameAdvancesNoBatch) {
    int batchUpdates = 0;
    Downloader::setBatchHooks([&] { ++batchUpdates; }, {});
    Downloader::pause();
    frames(3);
    EXPECT_EQ(batchUpdates, 0);
    Downloader::unPause();
    frame();
    EXPECT_EQ(batchUpdates, 1);
}

// Stands in for the web handler: it fails on its first update and opens no transfer.
class NeverSucceeds : public IDownloadHandler {
public:
    explicit NeverSucceeds(DownloadRequest& request) : request_(request) {}
    void onStart() override {}
    void onPause(bool) override {}
    bool update() override {
        request_.setResult(DownloadRequestBase::EResult::Failed, "odd");
        return false;
    }
    void onCancel() override {}

private:
    // The request owns its handler, so this reference lasts as long as the handler does.
    DownloadRequest& request_;
};

TEST_F(DownloaderScheduling, PluggedHandlerRunsAndItsFailureKeepsTheRequestOutOfThePool) {
    // Installed before the download is asked for, so the request gets this handler and nothing
    // reaches the fake transport.
    Downloader::setCreateHandler([](DownloadRequest& request) { return std::make_unique<NeverSucceeds>(request); });
    auto request = Downloader::downloadAsync(DownloadContent::getContent(url("odd"), savePath("odd"), "", 5));
    frames(2);
    EXPECT_EQ(request->result(), DownloadRequestBase::EResult::Failed);
    EXPECT_EQ(request->error, "odd");
    // Successful and cancelled requests enter the pool, but a failed one is kept out, since its
    // owner may still call retry on it.
    EXPECT_FALSE(Downloader::pool().contains(request.get()));
    EXPECT_TRUE(fake->sent().empty());
}

}  // namespace
}  // namespace content::testing
