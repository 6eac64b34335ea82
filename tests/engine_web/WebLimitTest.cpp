// What a server may make a request take: bytes (a limit per request, a cap on memory
// bodies) and time (a low-speed limit and a deadline). Real transfers on loopback, with
// windows of a fraction of a second.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/FaultServer.h"
#include "WebTestSupport.h"

namespace {

using engine::WebFileMode;
using engine::WebRequest;
using engine::WebResult;
using ::testing::HasSubstr;
using namespace webtest;
using namespace std::chrono_literals;

// Holds requests against servers that send too much, too slowly or for too long, and checks that
// each ends with the right result and an error text naming the limit. Limits come from two places:
// the global settings, set before the request is sent, and the request itself. Size tests share
// endlessAnswer, which sends a given head and then a huge body. Time tests write their own
// handlers, paced so that one limit is crossed while the others are not.
class WebLimitTest : public WebTest {};

// A server that sends `head` and then more body bytes than anyone could want.
FaultServer::Handler endlessAnswer(std::string head) {
    // The head is captured by value because the handler runs long after this function has
    // returned.
    return [head](const FaultRequest&, FaultConnection& connection) {
        // Callers pass a head without its closing blank line, which is added here. When the head
        // gives no length, the body lasts until the connection closes, so the client cannot know
        // the size beforehand.
        connection.send(head + "Connection: close\r\n\r\n");
        connection.stream(uint64_t{1} << 30);
    };
}

TEST_F(WebLimitTest, FileTargetsNeverGrowPastTheirLimit) {
    struct Case {
        const char* name;
        const char* head;
        const char* partial;  // the file before
        const char* error;
        bool fileAfter;  // no file is made for an answer announced too long
    };
    // The limit of 217 applies to the whole file. In the resume row 10 bytes on disk and 990
    // announced make 1000, which is the number in the error.
    const Case cases[] = {
        {"announced too long: nothing is stored", "HTTP/1.1 200 OK\r\nContent-Length: 8000000000\r\n", "", 
         "Answer of 8000000000 bytes over the limit of 217 bytes", false},
        {"growing without a length: stopped at the limit", "HTTP/1.1 200 OK\r\n", "", "Answer over the limit of 217 bytes", true},
        {"a resume counts the part already there",
         "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 10-999/1000\r\nContent-Length: 990\r\n", "0123456789",
         "Answer of 1000 bytes over the limit of 217 bytes", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultServer server(endlessAnswer(c.head));
        const auto path = directory / "versions.json";
        // The second row leaves up to 217 bytes behind. In append mode the next request would take
        // them for a partial file to resume.
        std::filesystem::remove(path);
        if (*c.partial) writeFile(path, c.partial);
        auto request = WebRequest::get(server.url("/versions.json"));
        request->downloadToFile(path.string(), WebFileMode::Append);
        request->setMaxBytes(217);
        request->send();
        ASSERT_TRUE(waitDone(request));

        EXPECT_EQ(request->result(), WebResult::TooLarge);
        // A body over the limit has its own result but still counts as a network error, so code
        // that checks just this flag notices it.
        EXPECT_TRUE(request->isNetworkError());
        EXPECT_EQ(request->error(), c.error);
        const bool exists = std::filesystem::exists(path);
        EXPECT_EQ(exists, c.fileAfter);
        EXPECT_LE(exists ? std::filesystem::file_size(path) : 0, 217u);
        if (*c.partial) {
            EXPECT_EQ(readFile(path), c.partial) << "the partial file stays as it was";
        }
    }
}

TEST_F(WebLimitTest, MemoryBodiesHaveACapOfTheirOwn) {
    engine::WebSettings settings;
    settings.maxMemoryBytes = 100000;
    engine::WebRequests::setSettings(settings);
    FaultServer server(endlessAnswer("HTTP/1.1 200 OK\r\n"));
    auto request = WebRequest::get(server.url("/updateInfo.json"));
    request->send();
    ASSERT_TRUE(waitDone(request));
    EXPECT_EQ(request->result(), WebResult::TooLarge);
    EXPECT_EQ(request->error(), "Answer over the limit of 100000 bytes");
    // What came in before the limit may still be readable, so the text is bounded and need not be
    // empty.
    EXPECT_LE(request->text().size(), 100000u);

    auto own = WebRequest::get(server.url("/updateInfo.json"));
    own->setMaxBytes(1000);
    own->send();
    ASSERT_TRUE(waitDone(own));
    // The request's own 1000 takes the place of the 100000 from the settings, as the number in the
    // error shows.
    EXPECT_EQ(own->error(), "Answer over the limit of 1000 bytes");
}

TEST_F(WebLimitTest, ATricklingServerFailsTheLowSpeedLimitAndASteadyOneDoesNot) {
    engine::WebSettings settings;
    // 100 bytes/s over a window of 0.3 s asks for 30 bytes. One byte every 50 ms brings about 6, a
    // chunk of 100 every 50 ms about 600.
    settings.lowSpeedBytesPerSecond = 100;
    settings.lowSpeedWindowSeconds = 0.3;
    engine::WebRequests::setSettings(settings);
    struct Case {
        const char* name;
        std::chrono::milliseconds every;  // one chunk this often, for 0.6 s
        size_t chunk;
        WebResult result;
    };
    const Case cases[] = {{"a byte every 50 ms", 50ms, 1, WebResult::NetworkError},
                          {"100 bytes every 50 ms", 50ms, 100, WebResult::Success}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 12 chunks at 50 ms take 0.6 s, twice the window, so at least one full window is measured
        // before the answer could end.
        const size_t chunks = 12;
        FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(chunks * c.chunk) + "\r\n\r\n");
            // A failed send means the client has given up, so the loop stops and the server does
            // not sleep through the remaining chunks.
            for (size_t i = 0; i < chunks && connection.send(std::string(c.chunk, 'x')); ++i)
                std::this_thread::sleep_for(c.every);
        });
        auto request = WebRequest::get(server.url("/updateInfo.json"));
        request->send();
        ASSERT_TRUE(waitDone(request));
        EXPECT_EQ(request->result(), c.result) << request->error();
        // The byte count in the message depends on timing, so the text before and after it is
        // checked separately.
        if (c.result != WebResult::Success) {
            EXPECT_THAT(request->error(), HasSubstr("Transfer too slow: "));
            EXPECT_THAT(request->error(), HasSubstr(" bytes in the last 0.3 s, below 100 bytes/s"));
        }
    }
}

TEST_F(WebLimitTest, ADeadlineEndsARequestThatKeepsMoving) {
    struct Case {
        const char* name;
        double settingsDeadline;
        double requestDeadline;  // negative: not set
        const char* error;
    };
    const Case cases[] = {{"the request's own", 0, 0.4, "Transfer took longer than 0.4 s"},
                          {"the settings' default", 0.3, -1, "Transfer took longer than 0.3 s"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each row, so that one row's deadline does not carry over into the next.
        engine::WebSettings settings;
        settings.deadlineSeconds = c.settingsDeadline;
        engine::WebRequests::setSettings(settings);
        FaultServer server([&](const FaultRequest&, FaultConnection& connection) {
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            connection.trickle(std::string(100000, 'x'), 10ms);  // never stalls, never ends in time
        });
        auto request = WebRequest::get(server.url("/slow"));
        // Zero would be passed on to the request. A negative value alone leaves it to the deadline
        // in the settings.
        if (c.requestDeadline >= 0) request->setDeadline(c.requestDeadline);
        request->send();
        ASSERT_TRUE(waitDone(request));
        EXPECT_EQ(request->result(), WebResult::NetworkError);
        EXPECT_EQ(request->error(), c.error);
    }
}

}  // namespace
