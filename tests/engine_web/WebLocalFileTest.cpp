// Local files go through the same requests as remote ones: the package directory is read
// this way, and its manifests are copied into the download directory.
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebUrl.h"
#include "WebTestSupport.h"

namespace {

using engine::WebFileMode;
using engine::WebRequest;
using engine::WebResult;
using namespace webtest;

// Reads and copies files on disk through the same request calls that fetch from servers, and
// checks that results, progress, resuming and errors fit that use. Most tests write a source file,
// send a request for its path and wait until it is done. Where a target is given, its content
// afterwards decides whether it was copied, resumed or left alone. One test then swaps in the fake
// transport to show that waiting for open requests is bounded.
class WebLocalFileTest : public WebTest {
protected:
    // The space and the # are there on purpose. In a URL # starts the fragment, so a path pasted
    // in and parsed strictly would be cut off after "Package dir ".
    std::filesystem::path packageFile() const { return directory / "Package dir #1" / "Bundles" / "packageassets.json"; }
};

TEST_F(WebLocalFileTest, PathsAndFileUrlsReadTheSameFile) {
    writeFile(packageFile(), "{\"channel\":\"taptap\"}");
    const std::string path = packageFile().string();
    for (const std::string& url : {path, engine::fileUrlFromPath(path), "file://" + path}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::get(url);
        request->send();
        ASSERT_TRUE(waitDone(request));
        EXPECT_EQ(request->result(), WebResult::Success) << request->error();
        EXPECT_EQ(request->text(), "{\"channel\":\"taptap\"}");
        // A local read has no HTTP status, so callers must go by the result and not wait for a
        // 200.
        EXPECT_EQ(request->responseCode(), 0);
        EXPECT_FLOAT_EQ(request->downloadProgress(), 1.0f);
    }
}

// What an unpaced frame loop does between frames: the reads run on the transport's thread,
// and afterwards every one is seen done; a transfer that hangs costs at most the timeout.
TEST_F(WebLocalFileTest, AwaitingInFlightLeavesEveryReadDoneAndAHangBounded) {
    writeFile(packageFile(), patternBytes(3000));
    std::vector<std::shared_ptr<WebRequest>> reads;
    for (int i = 0; i < 3; ++i) {
        reads.push_back(WebRequest::get(packageFile().string()));
        reads.back()->send();
    }
    // Ten seconds is the upper bound, not the time taken. The test itself does not poll, so the
    // results checked below were published by this call.
    engine::WebRequests::awaitInFlight(std::chrono::seconds(10));
    EXPECT_EQ(engine::WebRequests::inFlight(), 0u);
    for (const auto& read : reads) EXPECT_EQ(read->result(), WebResult::Success) << read->error();

    auto fake = std::make_shared<engine::FakeWebTransport>();
    engine::WebRequests::setTransport(fake);
    engine::FakeWebTransport::Answer held;
    held.held = true;
    fake->answer("http://h/hangs", held);
    auto hangs = WebRequest::get("http://h/hangs");
    hangs->send();
    // With no time allowed the call has to return although the answer is held. It gives up waiting
    // but not the request, which stays in flight and is neither failed nor aborted.
    engine::WebRequests::awaitInFlight(std::chrono::steady_clock::duration::zero());
    EXPECT_EQ(engine::WebRequests::inFlight(), 1u);
    EXPECT_FALSE(hangs->isDone());
}

TEST_F(WebLocalFileTest, MissingFileFailsAndLeavesTheTargetAlone) {
    const auto target = directory / "download" / "versions.json";
    writeFile(target, "kept");
    auto request = WebRequest::get((directory / "no such dir" / "versions.json").string());
    request->downloadToFile(target.string());
    request->send();
    ASSERT_TRUE(waitDone(request));
    // A missing local file has no status to report, so it is a network error and not an HTTP error
    // as a 404 would be.
    EXPECT_EQ(request->result(), WebResult::NetworkError);
    EXPECT_NE(request->error(), "");
    // The target may be replaced only once there is something to replace it with. Emptying it when
    // the request is sent would lose this text.
    EXPECT_EQ(readFile(target), "kept");
}

TEST_F(WebLocalFileTest, CopiesIntoNewDirectoriesAndResumesLocally) {
    const std::string content = patternBytes(3000);
    writeFile(packageFile(), content);
    // Neither of the two directories above copy.json has been created, so the request must make
    // them both.
    const auto target = directory / "Download dir" / "taptap" / "copy.json";

    auto copy = WebRequest::get(packageFile().string());
    copy->downloadToFile(target.string());
    copy->send();
    ASSERT_TRUE(waitDone(copy));
    EXPECT_EQ(copy->result(), WebResult::Success) << copy->error();
    EXPECT_EQ(readFile(target), content);

    // Cuts the copy back to 1234 bytes. The resume then has to start at offset 1234 and add the
    // remaining 1766.
    writeFile(target, content.substr(0, 1234));
    auto resume = WebRequest::get(packageFile().string());
    resume->downloadToFile(target.string(), WebFileMode::Append);
    resume->send();
    ASSERT_TRUE(waitDone(resume));
    EXPECT_EQ(resume->result(), WebResult::Success) << resume->error();
    EXPECT_EQ(resume->bodyOffset(), 1234u);
    EXPECT_EQ(readFile(target), content);
}

TEST_F(WebLocalFileTest, UnwritableTargetIsADataError) {
    writeFile(packageFile(), "x");
    // A regular file stands where the target's parent directory should be. Creating the directory
    // then fails even for a user with full rights, which a test based on permissions could not
    // ensure.
    const auto blocker = directory / "blocker";
    writeFile(blocker, "a file where a directory is needed");
    auto request = WebRequest::get(packageFile().string());
    request->downloadToFile((blocker / "copy.json").string());
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::DataError);
    // Trouble on the writing side has its own result but is still covered by the general network
    // error flag.
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(request->error().find("Cannot create directory"), std::string::npos) << request->error();
}

TEST_F(WebLocalFileTest, OtherSchemesAreRefused) {
    auto request = WebRequest::get("ftp://127.0.0.1/x");
    request->send();
    // The refusal comes as a normal completion with a result and a text, so callers need no
    // separate path for a bad scheme.
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::NetworkError);
    EXPECT_NE(request->error(), "");
}

}  // namespace
