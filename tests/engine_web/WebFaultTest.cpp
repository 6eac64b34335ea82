// Answers a well-behaved server would not give: each must leave the partial file intact or
// start it over, never splice a wrong range into it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/web/WebForm.h"
#include "support/FaultServer.h"
#include "WebTestSupport.h"

namespace {

using engine::WebFileMode;
using engine::WebRequest;
using engine::WebResult;
using ::testing::HasSubstr;
using namespace webtest;

using Headers = std::vector<std::pair<std::string, std::string>>;

// Runs requests over loopback against servers that answer wrongly, stop halfway or do not answer,
// and checks the result, the error text and the target file. Most tests give a FaultServer a
// handler that plays one bad answer, send a request to it and wait until the request is done. The
// range test walks a table of RangeCase rows, each with a new server and a new partial file. Two
// helpers cover what a scripted answer cannot: a listener that leaves connection attempts hanging,
// and a server that streams until its client goes away.
struct RangeCase {
    const char* name;
    int status;
    const char* reason;
    Headers headers;
    const char* body;
    WebResult result;
    const char* file;  // the target file afterwards
    // Where the body starts in the file: 4 for the 206 that continues the four bytes on disk, 0 in
    // the other rows.
    uint64_t bodyOffset;
    // Compared as a substring, so a row may give just the beginning of the text.
    const char* error;
};

class WebFaultTest : public WebTest {};

TEST_F(WebFaultTest, AnswersToAResumeFollowTheRangeRules) {
    // The file holds "0123" in each row, so byte 4 is the next one wanted. "bytes 4-9/10" brings
    // the missing six. "bytes 2-9/10" appended blindly would give "012323456789", with bytes 2 and
    // 3 twice.
    const RangeCase cases[] = {
        {"continuing 206 is appended", 206, "Partial Content", {{"Content-Range", "bytes 4-9/10"}}, "456789",
         WebResult::Success, "0123456789", 4, ""},
        {"full 200 starts the file over", 200, "OK", {}, "ABCDEFGHIJ", WebResult::Success, "ABCDEFGHIJ", 0, ""},
        {"206 from elsewhere is refused", 206, "Partial Content", {{"Content-Range", "bytes 2-9/10"}}, "23456789",
         WebResult::DataError, "0123", 0, "Range answer \"bytes 2-9/10\" does not continue the file"},
        {"206 without range is refused", 206, "Partial Content", {}, "456789", WebResult::DataError, "0123", 0,
         "Range answer \"\" does not continue"},
        {"416 is not appended", 416, "Range Not Satisfiable", {{"Content-Range", "bytes */4"}}, "bad range",
         WebResult::HttpError, "0123", 0, "HTTP/1.1 416 Range Not Satisfiable"},
        {"error page is not appended", 503, "Service Unavailable", {}, "<html>busy</html>", WebResult::HttpError,
         "0123", 0, "HTTP/1.1 503 Service Unavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler refers to the current row. The server lives inside the loop body, so it is
        // gone before the next row begins.
        FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
            connection.sendResponse(c.status, c.reason, c.headers, c.body);
        });
        const auto path = directory / "partial.bin";
        writeFile(path, "0123");

        auto request = WebRequest::get(server.url("/file.bin"));
        request->setRequestHeader("Range", "bytes=0-");  // the request owns the range in append mode
        request->downloadToFile(path.string(), WebFileMode::Append);
        request->send();
        ASSERT_TRUE(waitDone(request));

        EXPECT_EQ(request->result(), c.result) << request->error();
        EXPECT_THAT(request->error(), HasSubstr(c.error));
        EXPECT_EQ(readFile(path), c.file);
        EXPECT_EQ(request->bodyOffset(), c.bodyOffset);
        ASSERT_EQ(server.requests().size(), 1u);
        // The caller's "bytes=0-" has been replaced by the range worked out from the four bytes on
        // disk. The single recorded request shows that a refused range is not retried behind the
        // caller's back.
        EXPECT_EQ(server.requests()[0].header("Range"), "bytes=4-");
    }
}

TEST_F(WebFaultTest, ErrorStatusKeepsTheBodyInMemoryAndTheStatusLineAsError) {
    FaultServer server([](const FaultRequest&, FaultConnection& connection) {
        connection.sendResponse(500, "Internal Server Error", {{"X-Trace", "42"}}, "boom");
    });
    auto request = WebRequest::get(server.url("/api"));
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::HttpError);
    // An answer with an error status counts as an HTTP error and not as a network error, so
    // callers can tell a server that replied from one that could not be reached.
    EXPECT_TRUE(request->isHttpError());
    EXPECT_FALSE(request->isNetworkError());
    EXPECT_EQ(request->responseCode(), 500);
    EXPECT_EQ(request->error(), "HTTP/1.1 500 Internal Server Error");
    EXPECT_EQ(request->text(), "boom");
    // Sent as X-Trace and found as x-trace: the lookup ignores case, and headers of an error
    // answer are kept too.
    EXPECT_EQ(request->responseHeader("x-trace"), "42");
}

TEST_F(WebFaultTest, ReplaceModeLeavesTheOldFileAloneOnAnErrorAnswer) {
    FaultServer server([](const FaultRequest&, FaultConnection& connection) {
        connection.sendResponse(404, "Not Found", {}, "missing");
    });
    const auto path = directory / "manifest.json";
    writeFile(path, "old");
    auto request = WebRequest::get(server.url("/manifest.json"));
    request->downloadToFile(path.string());
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->error(), "HTTP/1.1 404 Not Found");
    // The seven bytes of "missing" are not counted as downloaded, because an error body does not
    // go to the file target.
    EXPECT_EQ(request->downloadedBytes(), 0u);
    EXPECT_EQ(readFile(path), "old");
}

TEST_F(WebFaultTest, StalledTransfersTimeOutAndKeepWhatArrived) {
    engine::WebSettings settings;
    settings.stallTimeoutSeconds = 0.3;
    engine::WebRequests::setSettings(settings);
    struct StallCase {
        const char* name;
        bool sendsHead;
        const char* file;
    };
    // The first case announces 100 bytes and sends 10, so the transfer is unfinished when the
    // silence starts, and those ten must still be in the file afterwards.
    const StallCase cases[] = {{"silent after the body began", true, "0123456789"},
                               {"silent from the start", false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
            if (c.sendsHead) connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
            // Closing here would end the transfer at once as a broken connection. The stall timer
            // can run out only while the connection stays open.
            connection.holdOpen();
        });
        const auto path = directory / "stalled.bin";
        // Without this the second case would find the ten bytes the first one left behind.
        std::filesystem::remove(path);
        auto request = WebRequest::get(server.url("/slow"));
        request->downloadToFile(path.string());
        request->send();
        ASSERT_TRUE(waitDone(request));
        EXPECT_EQ(request->result(), WebResult::NetworkError);
        EXPECT_EQ(request->error(), "Transfer stalled: nothing received for 0.3 s");
        EXPECT_EQ(readFile(path), c.file);
    }
}

TEST_F(WebFaultTest, RefusedConnectionIsANetworkErrorWithText) {
    auto request = WebRequest::get("http://127.0.0.1:" + std::to_string(FaultServer::unusedPort()) + "/x");
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::NetworkError);
    EXPECT_TRUE(request->isNetworkError());
    // No status line ever arrived, so the response code stays 0.
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_THAT(request->error(), HasSubstr("Couldn't connect"));
}

// A listener whose accept queue is full: the kernel drops further connection attempts, so
// they neither succeed nor get refused.
class FullBacklogListener {
public:
    FullBacklogListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 0);
        // The address was bound with port 0, which lets the kernel choose a free port. Reading it
        // back puts the real port into address, and the fillers below connect to that.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int& filler : fillers_) {
            // Non-blocking, because once the queue is full a blocking connect would hang in this
            // constructor. The results of the attempts do not matter, they just have to take up
            // the queue.
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
    }
    ~FullBacklogListener() {
        for (const int filler : fillers_) ::close(filler);
        ::close(listener_);
    }
    uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    // Nobody accepts these connections. On Linux a backlog of 0 still lets one in, so four
    // attempts are more than enough to fill it.
    int fillers_[4] = {};
    uint16_t port_ = 0;
};

TEST_F(WebFaultTest, ConnectTimeOutIsASetting) {
    engine::WebSettings settings;
    settings.connectTimeoutSeconds = 0.3;
    engine::WebRequests::setSettings(settings);
    FullBacklogListener listener;
    auto request = WebRequest::get("http://127.0.0.1:" + std::to_string(listener.port()) + "/x");
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::NetworkError);
    // curl words it by where the time ran out: "Failed to connect ... Timeout was reached" or
    // "Connection timeout after 300 ms".
    EXPECT_THAT(request->error(), ::testing::ContainsRegex("[Tt]imeout"));
}

// The server streams until the connection goes; the client aborts after some bytes.
class StreamingServer {
public:
    StreamingServer()
        : server([this](const FaultRequest&, FaultConnection& connection) {
              connection.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n");
              const std::string chunk(4096, 'x');
              // The announced gigabyte is far more than the tests let through, so in practice the
              // loop ends when send reports that the client has gone.
              while (connection.send(chunk)) {
              }
              closed = true;
          }) {}
    // Declared before server on purpose: members are built in order and destroyed in reverse, so
    // the flag exists before a handler can run and until the server is gone. It is atomic because
    // the handler sets it while the test polls it.
    std::atomic<bool> closed{false};
    FaultServer server;
};

TEST_F(WebFaultTest, AbortEndsAtOnceAndNoByteIsWrittenAfterIt) {
    StreamingServer streaming;
    const auto path = directory / "big.bin";
    auto request = WebRequest::get(streaming.server.url("/big"));
    request->downloadToFile(path.string());
    request->send();
    // Enough bytes must have arrived for the file to be in the middle of being written when the
    // abort comes.
    ASSERT_TRUE(pollUntil([&] { return request->downloadedBytes() > 100000; }));

    request->abort();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), WebResult::Aborted);
    EXPECT_EQ(request->error(), "Request aborted");
    // Measured right after the abort with no poll between. The same size once the server has seen
    // the connection close shows that no late chunk was written.
    const auto lengthAtAbort = std::filesystem::file_size(path);
    EXPECT_GT(lengthAtAbort, 100000u);

    ASSERT_TRUE(pollUntil([&] { return streaming.closed.load(); }));
    EXPECT_EQ(std::filesystem::file_size(path), lengthAtAbort);
    EXPECT_EQ(request->result(), WebResult::Aborted);  // later polls do not change the outcome
}

TEST_F(WebFaultTest, DroppingTheLastOwnerAbortsTheTransfer) {
    StreamingServer streaming;
    auto request = WebRequest::get(streaming.server.url("/big"));
    // 2 << 30 is 2147483648, above the announced 1000000000 bytes. With a smaller limit the
    // request could fail as too large, and the server would see the connection close for the wrong
    // reason.
    request->setMaxBytes(uint64_t{2} << 30);  // in memory, past the default cap
    request->send();
    ASSERT_TRUE(pollUntil([&] { return request->downloadedBytes() > 0; }));
    // This must drop the last owner. If the request system kept an owning pointer of its own, the
    // transfer would go on and closed would stay false.
    request.reset();
    EXPECT_TRUE(pollUntil([&] { return streaming.closed.load(); }));
    EXPECT_EQ(engine::WebRequests::inFlight(), 0u);
}

TEST_F(WebFaultTest, PostSendsTheFormBodyWithItsContentType) {
    FaultServer server([](const FaultRequest& request, FaultConnection& connection) {
        connection.sendResponse(200, "OK", {}, "got " + request.body);
    });
    engine::WebForm form;
    form.add("name", "a b&c");
    form.add("level", "3");
    auto request = WebRequest::post(server.url("/submit"), form);
    request->setRequestHeader("Cache-Control", "no-cache");
    request->send();
    ASSERT_TRUE(waitDone(request));

    EXPECT_EQ(request->result(), WebResult::Success);
    // The space becomes + and the & inside the value becomes %26, so it cannot be taken for the
    // separator between name and level. Fields keep the order in which they were added.
    EXPECT_EQ(request->text(), "got name=a+b%26c&level=3");
    const auto seen = server.requests().at(0);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.target, "/submit");
    EXPECT_EQ(seen.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("Cache-Control"), "no-cache");
    // libcurl can add "Expect: 100-continue" to a post and then wait for the server's go-ahead.
    // The request has to go out without that header.
    EXPECT_EQ(seen.header("Expect"), "");
}

}  // namespace
