// The scripts' HTTP service over the real transport: nginx for files and error statuses, a
// scripted server that echoes what it received.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/web/WebRequests.h"
#include "net/web/WebRequestBase.h"
#include "net/web/WebRequestProxy.h"
#include "support/EngineTest.h"
#include "support/FaultServer.h"
#include "support/NginxServer.h"

namespace {

using net::WebRequestProxy;

// Sends requests through the scripts' web proxy and records each callback as a "tag=reply" string,
// so one vector shows both the answers and their order. Tests queue requests, run frames until
// enough callbacks have arrived, then compare the strings. The servers are nginx for files and
// statuses, and scripted handlers that echo, hang or answer. Callbacks write into the fixture, so
// it must outlive the transfers.
class HttpServiceTest : public EngineTest {
protected:
    // The destructor body runs before the members are destroyed, so transfers are aborted while
    // replies, which the callbacks write to through this, still exists.
    ~HttpServiceTest() override { engine::WebRequests::abortAll(); }

    net::RequestCallback recorder(const std::string& tag) {
        // A missing reply becomes "nil", so it differs from an empty one: "x=nil" against "x=".
        return [this, tag](const std::optional<std::string>& reply) { replies.push_back(tag + "=" + reply.value_or("nil")); };
    }
    const std::vector<std::string>& calls() const { return replies; }
    // Frames until `count` callbacks have run (the transfers run on the transport's thread).
    bool runUntilCalls(size_t count) {
        // The sleeps alone add up to six seconds, well above the one-second stall time-out that
        // one test waits for.
        for (int i = 0; i < 3000; ++i) {
            frame();
            if (calls().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void get(const std::string& url, net::RequestFields data, const std::string& tag) {
        WebRequestProxy::sendGet(url, std::move(data), recorder(tag));
    }

    std::vector<std::string> replies;
};

FaultServer echoServer() {
    // Returned as a temporary, so the server is constructed directly in the caller's variable and
    // is neither copied nor moved.
    return FaultServer([](const FaultRequest& request, FaultConnection& connection) {
        connection.sendResponse(200, "OK", {{"Content-Type", "text/plain"}},
                                request.method + " " + request.target + " " + request.body);
    });
}

TEST_F(HttpServiceTest, QueryEncodingAndPostForms) {
    FaultServer echo([](const FaultRequest& request, FaultConnection& connection) {
        // The brackets make an empty body visible, and the content type at the end shows how a
        // form was sent.
        connection.sendResponse(200, "OK", {}, request.method + " " + request.target + " [" + request.body + "] " +
                                                   request.header("Content-Type"));
    });
    get(echo.url("/q"), {{"text", "a b&c"}}, "spaces");
    get(echo.url("/q"), {}, "empty");
    WebRequestProxy::sendPost(echo.url("/form"), {{"user", "a b"}}, recorder("form"));
    WebRequestProxy::sendPost(echo.url("/form"), {}, recorder("none"));
    ASSERT_TRUE(runUntilCalls(4));
    const auto& seen = calls();
    // The two encodings differ: a query writes a space as %20, a form body as a plus sign. With no
    // fields the query still keeps its question mark.
    EXPECT_EQ(seen[0], "spaces=GET /q?text=a%20b%26c [] ");
    EXPECT_EQ(seen[1], "empty=GET /q? [] ");
    EXPECT_EQ(seen[2], "form=POST /form [user=a+b] application/x-www-form-urlencoded");
    EXPECT_EQ(seen[3], "none=POST /form [] application/x-www-form-urlencoded");
}

TEST_F(HttpServiceTest, ErrorStatusGivesNilAndRequestsRunInOrder) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    nginx.writeFile("one.txt", "first");
    nginx.writeFile("two.txt", "second");
    get(nginx.url("/one.txt"), {}, "one");
    get(nginx.url("/missing.txt"), {}, "missing");
    get(nginx.url("/two.txt"), {}, "two");
    // Only one request is in flight at a time.
    EXPECT_EQ(net::WebRequestBase::Instance()->waiting(), 2u);
    // Three were sent and two were waiting before any frame ran, so the first left the queue as
    // soon as it was sent.
    ASSERT_TRUE(runUntilCalls(3));
    // The 404 in the middle gives nil instead of the error page's body, and the request after it
    // still runs.
    EXPECT_EQ(calls(), (std::vector<std::string>{"one=first", "missing=nil", "two=second"}));
}

TEST_F(HttpServiceTest, SecondRequestStartsOnlyAfterTheFirstCallback) {
    FaultServer echo = echoServer();
    get(echo.url("/a"), {}, "a");
    get(echo.url("/b"), {}, "b");
    // Until the first callback has run, the server has seen the first request only.
    for (int i = 0; i < 3000 && calls().empty(); ++i) {
        // Checked before each frame while no callback has run. The second request could only be
        // seen here if it had started too early.
        ASSERT_LE(echo.requests().size(), 1u);
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(runUntilCalls(2));
    auto requests = echo.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/a?");
    EXPECT_EQ(requests[1].target, "/b?");
}

TEST_F(HttpServiceTest, AnUnansweredRequestTimesOutAndTheQueueGoesOn) {
    engine::WebSettings settings;
    // Shortened so that the hanging request ends well inside the limit of runUntilCalls.
    settings.stallTimeoutSeconds = 1;
    engine::WebRequests::setSettings(settings);
    FaultServer silent([](const FaultRequest& request, FaultConnection& connection) {
        // Compares the beginning only, because the target arrives with a question mark appended
        // even without fields.
        if (request.target.starts_with("/hang")) connection.holdOpen();
        else connection.sendResponse(200, "OK", {}, "after");
    });
    get(silent.url("/hang"), {}, "hang");
    get(silent.url("/next"), {}, "next");
    ASSERT_TRUE(runUntilCalls(2));
    EXPECT_EQ(calls(), (std::vector<std::string>{"hang=nil", "next=after"}));
}

TEST_F(HttpServiceTest, RefusedConnectionGivesNil) {
    get("http://127.0.0.1:" + std::to_string(FaultServer::unusedPort()) + "/x", {}, "refused");
    // A connection that never opens must still run the callback, or the queue would stay blocked
    // behind it.
    ASSERT_TRUE(runUntilCalls(1));
    EXPECT_EQ(calls(), std::vector<std::string>{"refused=nil"});
}

}  // namespace
