/*
 * Checks how web requests are built, sent and answered, against a fake transport that records what
 * it is sent. The first tests call the text helpers for queries, numbers and booleans directly.
 * The others register an answer under the exact URL, send through WebRequestProxy and step frames,
 * then compare the sent requests with the callback log. In that log each call reads as the
 * recorder's name, a bar and the text, with nil for no text and semicolons between calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NetFixture.h"
#include "engine/web/WebForm.h"
#include "net/web/WebRequestBase.h"
#include "net/web/WebRequestProxy.h"

namespace {

using net::RequestFields;
using net::WebRequestBase;
using net::WebRequestProxy;

class WebRequestTest : public NetTest {};

TEST_F(WebRequestTest, GetQueryFromTheFields) {
    struct Case {
        RequestFields fields;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{{"a", "1"}}, "http://h/p?a=1"},
        {{}, "http://h/p?"},
        {{{"q", "a b&c=d"}}, "http://h/p?q=a%20b%26c%3Dd"},
        {{{"k y", "1.5"}}, "http://h/p?k%20y=1.5"},
        {{{"n", "1e+300"}}, "http://h/p?n=1e%2B300"},
        {{{"1", "x"}, {"2", "y"}}, "http://h/p?1=x&2=y"},  // in the caller's order
        {{{"", ""}}, "http://h/p?="},
    };
    for (const auto& c : cases) EXPECT_EQ(WebRequestBase::urlSplic("http://h/p", c.fields), c.expected) << c.expected;
}

// The expected texts are the shortest that read back as the same double, with whole numbers
// written out in digits: 2 to the 60th gives all 19 digits, while 1e300 stays in exponent form.
TEST_F(WebRequestTest, NumbersAndBooleansInTheirRequestText) {
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {1, "1"},
        {0.5, "0.5"},
        {0.1, "0.1"},
        {1000000, "1000000"},
        {1.0 / 3, "0.3333333333333333"},
        // integers whole, however long
        {123456789012345, "123456789012345"},
        {-9007199254740991, "-9007199254740991"},
        {std::pow(2.0, 60), "1152921504606846976"},
        {1e300, "1e+300"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(net::requestNumberText(c.number), c.text) << c.text;
    EXPECT_EQ(net::requestBooleanText(true), "True");
    EXPECT_EQ(net::requestBooleanText(false), "False");
}

TEST_F(WebRequestTest, GetSendsTheQueryAndHandsTheReplyText) {
    fake->serve("http://h/p?a=1", "pong");
    WebRequestProxy::sendGet("http://h/p", {{"a", "1"}}, recorder());
    frame();
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].method, engine::WebMethod::Get);
    EXPECT_EQ(calls(), "cb|pong");
}

// A form writes a space as a plus sign, unlike the %20 of a GET query. The second post has no
// fields and must still go out, with an empty body.
TEST_F(WebRequestTest, PostSendsAUrlEncodedForm) {
    fake->serve("http://h/post", "ok");
    WebRequestProxy::sendPost("http://h/post", {{"user", "a b"}, {"pass", "x&y"}}, recorder());
    WebRequestProxy::sendPost("http://h/post", {}, recorder("empty"));
    frames(3);
    ASSERT_EQ(fake->sent().size(), 2u);
    const auto& form = fake->sent()[0];
    EXPECT_EQ(form.method, engine::WebMethod::Post);
    EXPECT_EQ(form.header("Content-Type"), engine::WebForm::contentType);
    EXPECT_EQ(form.body, "user=a+b&pass=x%26y");
    EXPECT_EQ(fake->sent()[1].body, "");
    EXPECT_EQ(calls(), "cb|ok;empty|ok");
}

// Both requests reach the transport, but only the second leaves an entry in the log, as the first
// has an empty callback.
TEST_F(WebRequestTest, ARequestWithoutACallbackIsStillSent) {
    fake->serve("http://h/x?", "r");
    WebRequestProxy::sendGet("http://h/x", {}, {});
    WebRequestProxy::sendGet("http://h/x", {}, recorder("after"));
    frames(3);
    EXPECT_EQ(fake->sent().size(), 2u);
    EXPECT_EQ(calls(), "after|r");
}

TEST_F(WebRequestTest, OneRequestInFlightInIssueOrder) {
    engine::FakeWebTransport::Answer held;
    held.body = "first";
    // A held answer keeps its request in flight until finishHeld is called, however many frames
    // pass.
    held.held = true;
    fake->answer("http://h/1?", held);
    fake->serve("http://h/2?", "second");
    WebRequestProxy::sendGet("http://h/1", {}, recorder("one"));
    WebRequestProxy::sendGet("http://h/2", {}, recorder("two"));
    frames(3);
    EXPECT_EQ(fake->sent().size(), 1u);
    // The second request waits in the queue and has not reached the transport.
    EXPECT_EQ(WebRequestBase::Instance()->waiting(), 1u);
    EXPECT_EQ(calls(), "");
    fake->finishHeld("http://h/1?");
    frame();
    EXPECT_EQ(calls(), "one|first");
    // The frame that delivers the first answer also sends the second request, whose own answer
    // comes one frame later.
    EXPECT_EQ(fake->sent().size(), 2u);
    frame();
    EXPECT_EQ(calls(), "one|first;two|second");
    EXPECT_FALSE(WebRequestBase::Instance()->currentRequest());
}

TEST_F(WebRequestTest, FailuresGiveNoTextAndAFailingCallbackDoesNotStopTheQueue) {
    engine::FakeWebTransport::Answer missing;
    missing.status = 500;
    missing.reason = "Internal Server Error";
    // The body must not reach the callback: a status of 500 gives nil although there is text.
    missing.body = "error page";
    fake->answer("http://h/fail?", missing);
    fake->serve("http://h/ok?", "fine");
    auto thrower = [](const std::optional<std::string>&) { throw std::runtime_error("callback broke"); };
    WebRequestProxy::sendGet("http://h/fail", {}, recorder("fail"));
    WebRequestProxy::sendGet("http://h/ok", {}, thrower);
    WebRequestProxy::sendGet("http://h/ok", {}, recorder("after"));
    // Three requests go one after another, so several frames are needed before the last one has
    // its answer.
    frames(4);
    EXPECT_EQ(calls(), "fail|nil;after|fine");
    ASSERT_EQ(log.texts(engine::LogSeverity::Exception).size(), 1u);  // a host error, on the exception log
    EXPECT_NE(log.texts(engine::LogSeverity::Exception).at(0).find("callback broke"), std::string::npos);
}

TEST_F(WebRequestTest, AUrlHoldingANulByteIsRefusedAndNothingIsSent) {
    // The transport would read the URL only up to the NUL and send that.
    const std::string url("http://h/ok\0/../admin", 21);
    // The part before the NUL is served, so a request cut short there could get an answer. It has
    // 11 characters; with the NUL and the 9 after it, that makes the length of 21 passed above.
    fake->serve("http://h/ok", "wrong");
    for (auto send : {&WebRequestProxy::sendGet, &WebRequestProxy::sendPost}) {
        try {
            send(url, {}, recorder());
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "WebRequestProxy: the URL holds a NUL byte; nothing is sent");
        }
    }
    // The frames give a request that was queued despite the exception the chance to show up.
    frames(3);
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(WebRequestBase::Instance()->waiting(), 0u);
}

}  // namespace
