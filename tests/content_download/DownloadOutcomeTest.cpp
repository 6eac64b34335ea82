// One download from start to outcome: fresh and resumed transfers, files already complete,
// and every way verification fails, with the files each leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DownloadFixture.h"
#include "content/config/TransferLimits.h"
#include "content/download/DownloadErrors.h"
#include "engine/hash/Digest.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;
using EStatus = DownloadRequestBase::EStatus;

// Adds nothing to DownloadFixture; it groups the single scenarios, while the table of failures
// further down has a parameterised fixture of its own.
class DownloadOutcome : public DownloadFixture {};

TEST_F(DownloadOutcome, FreshDownloadWritesTheFileAndCompletesOnceWithSuccess) {
    const std::string body = pattern(1000);
    // The content carries the size and MD5 of this body, so a success means that both matched. The
    // test does not create the folder "a" itself.
    auto content = served("a/one.bundle", body);
    auto request = Downloader::downloadAsync(content);
    int completions = 0;
    request->completed.push_back([&](DownloadRequest& done) {
        ++completions;
        EXPECT_EQ(done.result(), EResult::Success);
    });
    // downloadAsync() only queues the request; the work starts with the next frame.
    EXPECT_EQ(request->status(), EStatus::Wait);

    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success);
    EXPECT_EQ(request->error, "");
    EXPECT_EQ(request->downloadedBytes, 1000u);
    EXPECT_FLOAT_EQ(request->progress, 1.0f);
    EXPECT_EQ(content->status, DownloadContent::EStatus::Downloaded);
    EXPECT_EQ(readFile(savePath("a/one.bundle")), body);
    // With no partial file on disk the request must go out without a Range header.
    EXPECT_EQ(lastRange("a/one.bundle"), "");

    // Further frames would expose a completion that is reported twice.
    frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(content->downloadedBytes, 1000u);
    // A successful request returns to the pool for reuse, unlike a failed one, which
    // DownloadFailures expects to stay out of it.
    EXPECT_TRUE(Downloader::pool().contains(request.get()));
    EXPECT_FALSE(Downloader::isDownloading());
}

TEST_F(DownloadOutcome, PartialFileIsResumedWithItsLengthAsRangeAndAppended) {
    const std::string body = pattern(1000);
    auto content = served("resume.bin", body);
    // A true prefix of the body, so that appending the remaining 600 bytes gives the right size
    // and hash.
    writeFile(savePath("resume.bin"), body.substr(0, 400));

    auto request = Downloader::downloadAsync(content);
    frame();
    EXPECT_EQ(request->status(), EStatus::Progressing);
    // The bytes already on disk count as downloaded from the start, so progress does not begin at
    // zero.
    EXPECT_EQ(request->downloadedBytes, 400u);
    ASSERT_TRUE(runUntilDone(request));

    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    // Offsets start at 0, so with 400 bytes present the first missing one is number 400.
    EXPECT_EQ(lastRange("resume.bin"), "bytes=400-");
    EXPECT_EQ(sentCount("resume.bin"), 1u);
    EXPECT_EQ(readFile(savePath("resume.bin")), body);
    EXPECT_EQ(request->downloadedBytes, 1000u);
}

TEST_F(DownloadOutcome, FileOfTheExpectedSizeIsNotFetchedNorHashed) {
    // Right size, wrong bytes: taken as complete, because the start does not hash.
    auto content = DownloadContent::getContent(url("done.bin"), savePath("done.bin"), md5("other"), 1000);
    writeFile(savePath("done.bin"), pattern(1000));

    auto request = Downloader::downloadAsync(content);
    frame();
    EXPECT_EQ(request->status(), EStatus::Completed);
    EXPECT_EQ(request->result(), EResult::Success);
    // This success carries a text in error. Callers must therefore judge by result(), not by
    // whether error is empty.
    EXPECT_EQ(request->error, DownloadErrors::NothingToDownload);
    EXPECT_TRUE(fake->sent().empty());
}

TEST_F(DownloadOutcome, ServerThatIgnoresTheRangeStartsTheFileOver) {
    const std::string body = pattern(1000);
    engine::FakeWebTransport::Answer answer;
    answer.body = body;
    // The server answers the range request with the whole body. Appending that to the stale 400
    // bytes would make a file of 1400 bytes, so the old content has to be thrown away first.
    answer.servesRanges = false;
    fake->answer(url("norange.bin"), answer);
    auto content = DownloadContent::getContent(url("norange.bin"), savePath("norange.bin"), md5(body), 1000);
    writeFile(savePath("norange.bin"), std::string(400, 'x'));  // a stale prefix

    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(lastRange("norange.bin"), "bytes=400-");
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    // The 400 stale bytes are taken out of the count again: 1000, not 1400.
    EXPECT_EQ(request->downloadedBytes, 1000u);
    EXPECT_EQ(readFile(savePath("norange.bin")), body);
}

TEST_F(DownloadOutcome, PartialFileLongerThanTheWholeIsDeletedAndFetchedAgain) {
    const std::string body = pattern(1000);
    auto content = served("long.bin", body);
    // 1200 bytes cannot be the start of a 1000-byte file, so there is nothing to resume and the
    // request goes out without a range.
    writeFile(savePath("long.bin"), pattern(1200));

    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(lastRange("long.bin"), "");
    EXPECT_EQ(readFile(savePath("long.bin")), body);
}

struct FailureCase {
    const char* name;
    std::string served;        // what the server sends (a 404 when empty)
    uint64_t expectedSize;     // in the content
    bool wrongHash;            // the content's hash is not the served bytes'
    std::string transportError;
    std::string error;         // expected text
    std::string fileAfter;     // expected file; "-" for none
};

class DownloadFailures : public DownloadFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailures, FailWithTheirTextAndLeaveOnlyWhatCanBeResumed) {
    const FailureCase& c = GetParam();
    // With nothing to serve, no answer is registered for the address, and the fake server replies
    // with its 404.
    if (!c.served.empty()) {
        engine::FakeWebTransport::Answer answer;
        answer.body = c.served;
        answer.transportError = c.transportError;
        fake->answer(url("f.bin"), answer);
    }
    // Unless a wrong hash is asked for, the content gets the hash of what is really sent. In the
    // two wrong-size cases the size alone can therefore be at fault.
    const std::string hash = c.wrongHash ? md5("something else") : (c.served.empty() ? "" : md5(c.served));
    auto content = DownloadContent::getContent(url("f.bin"), savePath("f.bin"), hash, c.expectedSize);
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));

    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error, c.error);
    // "-" marks a missing file, because an empty string would mean a file that exists with no
    // content.
    if (c.fileAfter == "-")
        EXPECT_FALSE(exists(savePath("f.bin")));
    else
        EXPECT_EQ(readFile(savePath("f.bin")), c.fileAfter);

    frames(2);
    EXPECT_FALSE(Downloader::pool().contains(request.get())) << "a failed download stays with its owner";
    EXPECT_FALSE(Downloader::isDownloading());
}

// As long as the expected size in every case below; the cases lengthen or cut it to 1001, 999 and
// 300 bytes.
const std::string kBody = std::string(1000, 'b');

// What stays on disk depends on whether more bytes could still complete it. The 999 and 300 byte
// files are too short and are kept for a resume. The 1001 byte file and the one with the wrong
// hash cannot be mended by appending, so they are deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailures,
    ::testing::Values(
        FailureCase{"OneByteTooLong", kBody + "!", 1000, false, "", "Download size 1001 mismatch to 1000", "-"},
        FailureCase{"ShortFileStays", kBody.substr(1), 1000, false, "", "Download size 999 mismatch to 1000",
                    kBody.substr(1)},
        FailureCase{"WrongHash", kBody, 1000, true, "",
                    "Download hash " + md5(kBody) + " mismatch to " + md5("something else"),
                    "-"},
        FailureCase{"NotFound", "", 1000, false, "", "HTTP/1.1 404 Not Found", "-"},
        FailureCase{"CutOff", kBody.substr(0, 300), 1000, false, "Connection reset by peer",
                    "Connection reset by peer", kBody.substr(0, 300)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadOutcome, TheSha256OfASignedCatalogueIsCheckedAfterTheMd5AtOnceOrOffTheFrame) {
    // A file whose MD5 matches and whose SHA-256 does not is one made to collide.
    const std::string body = pattern(3000, 5);
    const std::string sha256 = engine::Digest::of(engine::Digest::Kind::Sha256, body);
    // A well-formed digest of different input, so the check fails on the comparison and not on the
    // format.
    const std::string other = engine::Digest::of(engine::Digest::Kind::Sha256, std::string_view("other"));
    // The body has 3000 bytes: below the limit of 1 << 20 (1048576) it is hashed within the frame,
    // while a limit of 0 sends it to the worker. Both ways must give the same outcome and text.
    struct Case {
        const char* name;
        uint64_t inlineLimit;  // 0: a worker thread hashes the file
        std::string md5, sha256;
        bool success;
    } cases[] = {
        {"at once, both right", 1 << 20, md5(body), sha256, true},
        {"at once, SHA-256 wrong", 1 << 20, md5(body), other, false},
        {"off the frame, SHA-256 wrong", 0, md5(body), other, false},
        {"off the frame, both right", 0, md5(body), sha256, true},
        {"SHA-256 alone, wrong", 1 << 20, "", other, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Downloader::setInlineHashLimit(c.inlineLimit);
        // Each case needs its own file. A file left by an earlier success has the expected size
        // and would be taken as complete without being hashed.
        const std::string file = "f" + std::to_string(n++) + ".bin";
        fake->serve(url(file), body);
        auto content = DownloadContent::getContent(url(file), savePath(file), c.md5, body.size(), c.sha256);
        auto request = Downloader::downloadAsync(content);
        // The hash worker takes real time.
        for (int i = 0; i < 5000 && !request->isDone(); ++i) {
            frame();
            // Frames alone pass too quickly for the worker thread, so each unfinished round waits
            // a millisecond. This is also why the loop allows 5000 rounds and does not use
            // runUntilDone(), which stops after 20 frames by default.
            if (!request->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(request->isDone());
        if (c.success) {
            EXPECT_EQ(request->result(), EResult::Success) << request->error;
            EXPECT_EQ(readFile(savePath(file)), body);
            continue;
        }
        EXPECT_EQ(request->result(), EResult::Failed);
        // The digest of the received file comes first, the expected one second.
        EXPECT_EQ(request->error, DownloadErrors::sha256Mismatch(sha256, other));
        // The file has its full size, so if it stayed, the next download would accept it as
        // complete without checking the hash.
        EXPECT_FALSE(exists(savePath(file)));
        EXPECT_TRUE(log.contains("Refused " + url(file) + ": Download sha256 " + sha256 + " mismatch to " + other));
    }
}

TEST_F(DownloadOutcome, EmptyAnswerWithoutSizeOrHashSucceedsWithAnEmptyFile) {
    fake->serve(url("empty.txt"), "");
    // A size of 0 means that the size is unknown, not that an empty file is expected; the test of
    // the cap below uses the same value with a 5000-byte answer.
    auto content = DownloadContent::getContent(url("empty.txt"), savePath("empty.txt"), "", 0);
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_TRUE(exists(savePath("empty.txt")));
}

TEST_F(DownloadOutcome, AnAnswerPastTheCapForFilesOfUnknownSizeIsStoppedAndDeleted) {
    TransferLimits limits;
    // This limit applies because the content gives no size of its own to check the answer against.
    limits.unknownSizeMaxBytes = 1000;
    setTransferLimits(limits);
    fake->serve(url("versions.json"), pattern(5000));
    auto content = DownloadContent::getContent(url("versions.json"), savePath("versions.json"), "", 0);
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error, "Answer of 5000 bytes over the limit of 1000 bytes");
    EXPECT_FALSE(exists(savePath("versions.json")));
    EXPECT_TRUE(log.contains("Download of " + url("versions.json") + " failed: " + request->error));
}

TEST_F(DownloadOutcome, WaitForCompletionFinishesWithoutFrames) {
    const std::string body = pattern(5000);
    auto request = Downloader::downloadAsync(served("sync.bin", body));
    // Drives the whole transfer and its verification inside the call; frame() has not run since
    // the request was queued.
    request->waitForCompletion();
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile(savePath("sync.bin")), body);
    // Still queued: the downloader completes it in its next pass, once.
    int completions = 0;
    // Added after the request is done and still called, because completion is reported by the
    // downloader's pass and not by waitForCompletion().
    request->completed.push_back([&](DownloadRequest&) { ++completions; });
    frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Downloader::isDownloading());
}

TEST_F(DownloadOutcome, SimulationModeCopiesALocalFileAndTakesItsSize) {
    Downloader::setSimulationMode(true);
    const std::string source = (root / "workspace" / "level.bundle").string();
    const std::string body = pattern(777);
    writeFile(source, body);
    // The address is a plain local path here, and the size is left at 0 so that it has to come
    // from the source file.
    auto content = DownloadContent::getContent(source, savePath("level.bundle"), "", 0);
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(request->downloadSize, 777u);
    // The size found, 777, is written back to the content as well as to the request.
    EXPECT_EQ(content->size, 777u);
    EXPECT_EQ(readFile(savePath("level.bundle")), body);
}

}  // namespace
}  // namespace content::testing
