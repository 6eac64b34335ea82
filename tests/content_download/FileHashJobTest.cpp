// The hash worker: following a file as it grows, starting over, and agreeing with
// Utility::computeHash; and downloads verified through it.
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
    std::string file = (root / "growing.bin").string();
};

TEST_F(HashJob, FollowsAGrowingFileAndStartsOverWhenAsked) {
    const std::string body = pattern(3 << 20);
    FileHashJob job(file);
    job.allow(1000);  // not there yet
    writeFile(file, body.substr(0, 1 << 20));
    job.allow(1 << 20);
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out.write(body.data() + (1 << 20), 1 << 20);
    }
    job.allow(2 << 20);
    EXPECT_FALSE(job.ready());

    // The file starts over with other bytes: what was hashed no longer counts.
    const std::string other = pattern(2 << 20, 3);
    writeFile(file, other);
    job.restart();
    job.allow(1 << 20);
    job.finish();
    job.wait();
    ASSERT_TRUE(job.ready());
    EXPECT_EQ(job.hash(), Utility::computeHash(file));
    EXPECT_EQ(job.hash(), md5(other));
}

TEST_F(HashJob, MissingFileHasNoHashAndCancellingStopsTheWorker) {
    FileHashJob missing(file);
    missing.finish();
    missing.wait();
    EXPECT_EQ(missing.hash(), "");

    writeFile(file, pattern(1 << 20));
    FileHashJob cancelled(file);
    cancelled.allow(1 << 20);
    cancelled.cancel();
    EXPECT_FALSE(cancelled.ready());
    std::filesystem::remove(file);  // safe: the worker has stopped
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
    EXPECT_EQ(a->result, EResult::Success) << a->error;
    EXPECT_EQ(b->result, EResult::Success) << b->error;
    EXPECT_EQ(c->result, EResult::Success) << c->error;
    EXPECT_EQ(d->error, "Download hash " + md5(pattern(600000, 9)) + " mismatch to " + md5(body));
    for (const char* name : {"resumed", "restarted", "paused"}) EXPECT_EQ(readFile(savePath(name)), body) << name;
    EXPECT_FALSE(exists(savePath("wrong")));
}

}  // namespace
}  // namespace content::testing
