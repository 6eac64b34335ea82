// The hash worker: a whole file off the frame, agreeing with Utility::computeHash; and
// downloads verified by the digest of their transfer or, when resumed, through the worker.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DownloadFixture.h"
#include "content/download/FileHashJob.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;

class HashJob : public DownloadFixture {
protected:
    std::string file = (root / "whole.bin").string();
};

TEST_F(HashJob, HashesAWholeFileLikeComputeHash) {
    const std::string body = pattern(3 << 20);
    writeFile(file, body);
    FileHashJob job(file);
    job.wait();
    ASSERT_TRUE(job.ready());
    EXPECT_EQ(job.hash(), md5(body));
    EXPECT_EQ(job.hash(), Utility::computeHash(file));
}

TEST_F(HashJob, MissingFileHasNoHashAndCancellingStopsTheWorker) {
    FileHashJob missing(file);
    missing.wait();
    EXPECT_EQ(missing.hash(), "");

    writeFile(file, pattern(8 << 20));
    FileHashJob cancelled(file);
    cancelled.cancel();
    std::filesystem::remove(file);  // safe: the worker has stopped
    EXPECT_TRUE(!cancelled.ready() || cancelled.hash() == md5(pattern(8 << 20)));
}

class StreamingVerification : public DownloadFixture {
protected:
    StreamingVerification() { Downloader::setInlineHashLimit(0); }

    // The hash worker takes real time: frames run until the request is done.
    bool waitDone(const std::shared_ptr<DownloadRequest>& request) {
        for (int i = 0; i < 5000 && !request->isDone(); ++i) {
            frame();
            if (!request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return request->isDone();
    }
};

TEST_F(StreamingVerification, ResumedRestartedAndPausedDownloadsVerifyLikeWholeFiles) {
    const std::string body = pattern(600000);
    // Resumed from a good prefix.
    auto resumed = served("resumed", body);
    writeFile(savePath("resumed"), body.substr(0, 250000));
    // A stale prefix, and a server that sends the whole file instead of the rest.
    engine::FakeWebTransport::Answer whole;
    whole.body = body;
    whole.servesRanges = false;
    fake->answer(url("restarted"), whole);
    auto restarted = DownloadContent::getContent(url("restarted"), savePath("restarted"), md5(body), body.size());
    writeFile(savePath("restarted"), std::string(250000, 'x'));
    // Paused half-way.
    auto paused = held("paused", body);
    // The wrong bytes.
    fake->serve(url("wrong"), pattern(600000, 9));
    auto wrong = DownloadContent::getContent(url("wrong"), savePath("wrong"), md5(body), body.size());

    Downloader::setMaxDownloads(0);
    auto a = Downloader::downloadAsync(resumed);
    auto b = Downloader::downloadAsync(restarted);
    auto c = Downloader::downloadAsync(paused);
    auto d = Downloader::downloadAsync(wrong);
    frame();
    fake->deliver(url("paused"), 300000);
    frame();
    Downloader::pause();
    Downloader::unPause();
    EXPECT_EQ(lastRange("paused"), "bytes=300000-");
    fake->finishHeld(url("paused"));

    for (const auto& request : {a, b, c, d}) ASSERT_TRUE(waitDone(request)) << request->url();
    EXPECT_EQ(a->result(), EResult::Success) << a->error;
    EXPECT_EQ(b->result(), EResult::Success) << b->error;
    EXPECT_EQ(c->result(), EResult::Success) << c->error;
    EXPECT_EQ(d->error, "Download hash " + md5(pattern(600000, 9)) + " mismatch to " + md5(body));
    for (const char* name : {"resumed", "restarted", "paused"}) EXPECT_EQ(readFile(savePath(name)), body) << name;
    EXPECT_FALSE(exists(savePath("wrong")));
}

}  // namespace
}  // namespace content::testing
