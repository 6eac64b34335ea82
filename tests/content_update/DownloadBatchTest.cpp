// Download batches: aggregation, group retries, pause and cancel, and exactly one completion.
#include <gtest/gtest.h>

#include "UpdateFixture.h"
#include "content/batch/DownloadRequestBatch.h"
#include "content/config/TransferLimits.h"
#include "content/download/DownloadContent.h"
#include "engine/file/Disk.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;
using EStatus = DownloadRequestBase::EStatus;

class DownloadBatch : public UpdateFixture {
protected:
    std::shared_ptr<DownloadContent> content(const std::string& file, const std::string& body, bool serve = true) {
        if (serve) fake->serve(url(file), body);
        return DownloadContent::getContentOfFile(file, md5(body), body.size());
    }
    std::shared_ptr<DownloadContent> heldContent(const std::string& file, const std::string& body) {
        engine::FakeWebTransport::Answer answer;
        answer.body = body;
        answer.held = true;
        fake->answer(url(file), answer);
        return DownloadContent::getContentOfFile(file, md5(body), body.size());
    }
    std::shared_ptr<DownloadRequestBatch> batchOf(std::initializer_list<std::shared_ptr<DownloadContent>> contents) {
        auto batch = DownloadRequestBatch::create();
        for (const auto& c : contents) batch->addContent(c);
        batch->completed.push_back([this](DownloadRequestBatch&) { ++completions; });
        batch->sendRequest();
        return batch;
    }
    int completions = 0;
};

TEST_F(DownloadBatch, AggregatesBytesAndDownloadsAContentAddedTwiceOnce) {
    auto a = content("a.bin", pattern(3000, 1));
    auto b = content("b.bin", pattern(1000, 2));
    auto batch = DownloadRequestBatch::create();
    batch->addContent(a);
    batch->addContent(b);
    batch->addContent(content("a.bin", pattern(3000, 1)));  // the same URL
    EXPECT_EQ(batch->contents.size(), 2u);
    EXPECT_EQ(batch->downloadSize, 4000u);
    std::vector<float> progress;
    batch->updated.push_back([&](DownloadRequestBatch& b) { progress.push_back(b.progress); });
    batch->sendRequest();

    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Success);
    EXPECT_EQ(batch->error, "");
    EXPECT_EQ(sentCount("a.bin"), 1u);
    EXPECT_EQ(batch->downloadedBytes, 4000u);
    EXPECT_EQ(batch->downloadSize, 4000u);
    ASSERT_FALSE(progress.empty());
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(DownloadBatch, APermanentFailureIsRetriedTwiceWhileReachableThenFailsWithTheCount) {
    struct Case {
        engine::NetworkReachability reachability;
        size_t attempts;
    };
    for (const Case& c : {Case{engine::NetworkReachability::ReachableViaLocalAreaNetwork, 3},
                          Case{engine::NetworkReachability::NotReachable, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.reachability));
        engine::Application::setInternetReachability(c.reachability);
        fake->sent();
        size_t before = sentCount("gone.bin");
        auto good = content("good" + std::to_string(c.attempts) + ".bin", pattern(500));
        auto gone = content("gone.bin", pattern(10), false);  // 404 every time
        completions = 0;
        auto batch = batchOf({good, gone});
        ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
        frames(3);
        EXPECT_EQ(batch->result(), EResult::Failed);
        EXPECT_EQ(batch->error, "Failed to download 1 files.");
        EXPECT_EQ(sentCount("gone.bin") - before, c.attempts);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(DownloadRequestBatch::pool().contains(batch.get()));
        EXPECT_TRUE(DownloadRequestBatch::progressing().empty());
    }
}

TEST_F(DownloadBatch, FailuresFillingEveryDownloadSlotAreRetriedAndThenFail) {
    // As many failing files as the downloader runs at once: a group retry issued before the
    // downloader has completed them would leave them holding its slots for good.
    auto batch = batchOf({content("x1.bin", pattern(10), false), content("x2.bin", pattern(10), false),
                          content("x3.bin", pattern(10), false)});
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->error, "Failed to download 3 files.");
    for (const char* file : {"x1.bin", "x2.bin", "x3.bin"}) EXPECT_EQ(sentCount(file), 3u) << file;
    EXPECT_FALSE(Downloader::isDownloading());
}

TEST_F(DownloadBatch, AFailingDownloadHoldsTheBatchUntilTheOthersFinish) {
    auto slow = heldContent("slow.bin", pattern(800));
    auto gone = content("gone.bin", pattern(10), false);
    auto batch = batchOf({slow, gone});
    frames(10);
    EXPECT_EQ(batch->status(), EStatus::Progressing);
    EXPECT_EQ(sentCount("gone.bin"), 1u);  // no group retry while another still runs
    fake->finishHeld(url("slow.bin"));
    fake->serve(url("gone.bin"), pattern(10));  // back on the server for the group retry
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Success) << batch->error;
    EXPECT_EQ(sentCount("gone.bin"), 2u);
    EXPECT_EQ(batch->retryTimes(), 1);
}

TEST_F(DownloadBatch, CompletesExactlyOnceAndEntersThePoolOnce) {
    auto batch = batchOf({content("one.bin", pattern(100))});
    int late = 0;
    batch->completed.push_back([&](DownloadRequestBatch& b) {
        b.completed.push_back([&](DownloadRequestBatch&) { ++late; });  // waits for a next completion
    });
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(late, 0);
    EXPECT_TRUE(DownloadRequestBatch::pool().contains(batch.get()));
    EXPECT_EQ(DownloadRequestBatch::pool().idleCount(), 1u);
    // Held by this test, the pooled batch is not handed out again.
    EXPECT_NE(DownloadRequestBatch::create().get(), batch.get());
}

TEST_F(DownloadBatch, AFailedBatchCanBeRetriedByItsOwner) {
    auto gone = content("later.bin", pattern(300), false);
    Downloader::setMaxRetryTimes(0);
    auto batch = batchOf({gone});
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Failed);
    fake->serve(url("later.bin"), pattern(300));
    batch->retry();
    EXPECT_EQ(batch->error, "");
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Success);
    EXPECT_EQ(completions, 1);  // the callback ran at the first completion and was dropped
    EXPECT_TRUE(DownloadRequestBatch::pool().contains(batch.get()));
}

TEST_F(DownloadBatch, PauseHoldsEveryDownloadAndUnpauseResumesThem) {
    auto slow = heldContent("p.bin", pattern(2000));
    auto batch = batchOf({slow});
    frames(2);
    fake->deliver(url("p.bin"), 500);
    frames(2);
    batch->pause();
    EXPECT_EQ(batch->status(), EStatus::Paused);
    EXPECT_EQ(batch->bandwidth, 0u);
    ASSERT_EQ(batch->working().size(), 1u);
    EXPECT_EQ(batch->working()[0]->status(), EStatus::Paused);
    frames(5);
    EXPECT_EQ(batch->status(), EStatus::Paused);

    fake->serve(url("p.bin"), pattern(2000));
    batch->unPause();
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Success) << batch->error;
    EXPECT_EQ(readFile(downloaded("p.bin")), pattern(2000));
    EXPECT_EQ(fake->sent().back().header("Range"), "bytes=500-");
}

TEST_F(DownloadBatch, CancelStopsTheDownloadsAndCompletesCancelled) {
    auto batch = batchOf({heldContent("c.bin", pattern(100))});
    frames(2);
    auto download = batch->working().at(0);
    batch->cancel();
    EXPECT_EQ(download->result(), EResult::Cancelled);
    frames(2);
    EXPECT_EQ(batch->result(), EResult::Cancelled);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(DownloadRequestBatch::pool().contains(batch.get()));
    EXPECT_EQ(fake->heldCount(), 0u);
}

TEST_F(DownloadBatch, CancelAllEndsEveryRunningBatchWithoutCompletingIt) {
    auto first = batchOf({heldContent("x.bin", pattern(10))});
    auto second = batchOf({heldContent("y.bin", pattern(10))});
    frame();
    DownloadRequestBatch::cancelAll();
    EXPECT_TRUE(DownloadRequestBatch::progressing().empty());
    EXPECT_EQ(first->result(), EResult::Cancelled);
    EXPECT_EQ(second->status(), EStatus::Completed);
    frames(2);
    EXPECT_EQ(completions, 0);
}

TEST_F(DownloadBatch, ClearDeletesTheFilesAndEmptiesTheBatch) {
    auto done = content("done.bin", pattern(40));
    auto batch = batchOf({done, heldContent("part.bin", pattern(900))});
    frames(2);
    fake->deliver(url("part.bin"), 300);
    ASSERT_TRUE(runUntil([&] { return exists(downloaded("done.bin")); }));
    frames(2);
    batch->clear();
    EXPECT_FALSE(exists(downloaded("done.bin")));
    EXPECT_FALSE(exists(downloaded("part.bin")));
    EXPECT_TRUE(batch->contents.empty());
    EXPECT_TRUE(batch->working().empty());
    EXPECT_EQ(batch->downloadedBytes, 0u);
}

TEST_F(DownloadBatch, ADiskThatCannotTakeTheBatchRefusesItBeforeAnyDownload) {
    engine::disk::simulateFreeBytes(10 << 20);
    auto batch = batchOf({content("a.bin", pattern(3000, 1)), content("b.bin", pattern(2000, 2))});
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Failed);
    EXPECT_EQ(batch->error, "Not enough free space: 4.88 KB to download and 16 MB to keep free, 10 MB free");
    EXPECT_TRUE(log.contains(batch->error));
    EXPECT_TRUE(fake->sent().empty());
    frame();  // the batches' next pass completes it
    EXPECT_EQ(completions, 1);

    // With room again, the owner's retry sends what the refusal held back.
    engine::disk::simulateFreeBytes(std::nullopt);
    batch->retry();
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Success) << batch->error;
    EXPECT_EQ(readFile(Assets::getDownloadDataPath("b.bin")), pattern(2000, 2));
}

TEST_F(DownloadBatch, ADiskThatFillsUpDuringTheBatchIsNotRetried) {
    TransferLimits limits;
    limits.freeSpaceMarginBytes = 0;
    setTransferLimits(limits);
    engine::disk::simulateFreeBytes(2500);  // enough for what the catalogue declares, not for what comes
    fake->serve(url("unsized.bin"), pattern(3000, 3));
    auto unsized = DownloadContent::getContentOfFile("unsized.bin", "", 0);
    auto batch = batchOf({unsized, content("b.bin", pattern(2000, 2))});
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), EResult::Failed);
    EXPECT_EQ(sentCount("b.bin"), 1u) << "no group retry on a full disk";
    EXPECT_TRUE(log.contains("Not enough free space: 1.95 KB to download and 0 B to keep free, 0 B free: no retry"))
        << ::testing::PrintToString(log.texts(engine::LogSeverity::Error));
}

}  // namespace
}  // namespace content::testing
