// What nginx will not do on demand: a connection closed mid-body, a server that stalls, and
// one that ignores the range of a resume.
#include <gtest/gtest.h>

#include <atomic>

#include "ServerDownloadFixture.h"
#include "support/FaultServer.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;
using EStatus = DownloadRequestBase::EStatus;

// Drives the downloader against a scripted server whose handler decides, byte by byte, what each
// connection gets. Each test builds the server, starts a download through contentFor, runs frames
// until the state it needs is reached, then compares the file on disk and the headers the server
// recorded. The handlers capture locals by reference, so those locals are declared before the
// server and outlive it.
class FaultDownload : public ServerDownloadFixture {
protected:
    std::shared_ptr<DownloadContent> contentFor(const FaultServer& server, const std::string& body) {
        return DownloadContent::getContent(server.url("/file.bin"), savePath("file.bin"), md5(body), body.size());
    }
};

TEST_F(FaultDownload, ClosedMidBodyFailsKeepsThePartAndARetryResumesIt) {
    const std::string body = pattern(10000);
    std::atomic<int> calls{0};
    FaultServer server([&](const FaultRequest& request, FaultConnection& connection) {
        // The post-increment yields 0 for the first request only, so the retry falls through to
        // the 206 answer below.
        if (calls++ == 0) {
            // Announces the whole file, sends 4000 bytes and hangs up.
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\n");
            connection.send(std::string_view(body).substr(0, 4000));
            return;
        }
        const std::string range = request.header("Range");
        // Content-Range ends are inclusive: 4000-9999 is 6000 bytes, which with the 4000 already
        // on disk makes 10000.
        connection.sendResponse(206, "Partial Content", {{"Content-Range", "bytes 4000-9999/10000"}},
                                std::string_view(body).substr(4000));
    });
    auto request = Downloader::downloadAsync(contentFor(server, body));
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_FALSE(request->error.empty());
    // The part must be an exact prefix, since the retry appends to it without fetching those bytes
    // again.
    EXPECT_EQ(readFile(savePath("file.bin")), body.substr(0, 4000));

    request->retry();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile(savePath("file.bin")), body);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Range"), "");
    EXPECT_EQ(requests[1].header("Range"), "bytes=4000-");
}

TEST_F(FaultDownload, StalledTransferIsCancelledAtOnce) {
    FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123");
        // Without this the handler would return and the stall could turn into a closed connection,
        // which is a failure and not a stall.
        connection.holdOpen();
    });
    auto request = Downloader::downloadAsync(contentFor(server, pattern(1000)));
    // Waiting for exactly the four body bytes ensures that the cancel hits a transfer already
    // under way.
    ASSERT_TRUE(runFramesUntil([&] { return request->downloadedBytes == 4; }));
    EXPECT_EQ(request->status(), EStatus::Progressing);
    request->cancel();
    // No frame runs between cancel() and this check, so the result has to be set inside the call.
    EXPECT_EQ(request->result(), EResult::Cancelled);
    EXPECT_EQ(request->error, "User cancelled.");
    frame();
    EXPECT_FALSE(Downloader::isDownloading());
    EXPECT_EQ(readFile(savePath("file.bin")), "0123") << "the part stays for a later attempt";
}

TEST_F(FaultDownload, ServerIgnoringTheRangeStartsTheFileOver) {
    const std::string body = pattern(3000);
    FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
        connection.sendResponse(200, "OK", {}, body);
    });
    // The filler differs from the real content, so appending the answer to it would give 4000
    // bytes and a wrong hash.
    writeFile(savePath("file.bin"), std::string(1000, 'x'));
    auto request = Downloader::downloadAsync(contentFor(server, body));
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile(savePath("file.bin")), body);
    EXPECT_EQ(request->downloadedBytes, body.size());
    // One request is enough: the 200 answer itself replaces the old part, with no second round
    // trip.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Range"), "bytes=1000-");
}

}  // namespace
}  // namespace content::testing
