#include <gtest/gtest.h>

#include "NetFixture.h"
#include "engine/web/WebForm.h"
#include "net/web/WebRequestBase.h"
#include "net/web/WebRequestProxy.h"
#include "bridge/ScriptErrors.h"

namespace {

using net::WebRequestBase;
using net::WebRequestProxy;

class WebRequestTest : public NetTest {};

TEST_F(WebRequestTest, GetQueryFromTheTable) {
    struct Case {
        std::string table;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"{a = 1}", "http://h/p?a=1"},
        {"{}", "http://h/p?"},
        {"nil", "http://h/p?"},
        {"{q = 'a b&c=d'}", "http://h/p?q=a%20b%26c%3Dd"},
        {"{['k y'] = 1.5}", "http://h/p?k%20y=1.5"},
        {"{flag = true}", "http://h/p?flag=True"},
        {"{flag = false}", "http://h/p?flag=False"},
        // numbers in their shortest form; integers whole, however long
        {"{id = 123456789012345}", "http://h/p?id=123456789012345"},
        {"{id = -9007199254740991}", "http://h/p?id=-9007199254740991"},
        {"{n = 1000000}", "http://h/p?n=1000000"},
        {"{n = 0.1}", "http://h/p?n=0.1"},
        {"{n = 1}", "http://h/p?n=1"},
        {"{n = 0.5}", "http://h/p?n=0.5"},
        {"{n = 1/3}", "http://h/p?n=0.3333333333333333"},
        {"{n = 2^60}", "http://h/p?n=1152921504606846976"},
        {"{n = 1e300}", "http://h/p?n=1e%2B300"},
        {"{n = -1/0}", "http://h/p?n=-Infinity"},
        {"{n = 0/0}", "http://h/p?n=NaN"},
        {"{[true] = 1.5}", "http://h/p?True=1.5"},
        {"{'x', 'y'}", "http://h/p?1=x&2=y"},
    };
    for (const auto& c : cases) {
        bridge::LuaValue value = eval(c.table);
        bridge::LuaTable tab = value.isNil() ? bridge::LuaTable() : value.asTable();
        EXPECT_EQ(WebRequestBase::urlSplic("http://h/p", tab), c.expected) << c.table;
    }
}

TEST_F(WebRequestTest, GetSendsTheQueryAndHandsTheReplyText) {
    fake->serve("http://h/p?a=1", "pong");
    WebRequestProxy::sendGet("http://h/p", table("{a = 1}"), recorder(), table("{name = 'self'}"), bridge::LuaValue(7));
    frame();
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].method, engine::WebMethod::Get);
    EXPECT_EQ(calls(), "cb|self|pong|7");
}

TEST_F(WebRequestTest, PostSendsAUrlEncodedForm) {
    fake->serve("http://h/post", "ok");
    WebRequestProxy::sendPost("http://h/post", table("{user = 'a b', pass = 'x&y'}"), recorder());
    WebRequestProxy::sendPost("http://h/post", bridge::LuaTable(), recorder("empty"));
    frames(3);
    ASSERT_EQ(fake->sent().size(), 2u);
    const auto& form = fake->sent()[0];
    EXPECT_EQ(form.method, engine::WebMethod::Post);
    EXPECT_EQ(form.header("Content-Type"), engine::WebForm::contentType);
    // Pairs come in the table's own order.
    EXPECT_TRUE(form.body == "user=a+b&pass=x%26y" || form.body == "pass=x%26y&user=a+b") << form.body;
    EXPECT_EQ(fake->sent()[1].body, "");
    EXPECT_EQ(calls(), "cb|ok;empty|ok");
}

TEST_F(WebRequestTest, CallbackArgumentsFollowWhatIsPresent) {
    fake->serve("http://h/x?", "r");
    auto self = [&] { return table("{name = 'S'}"); };
    WebRequestProxy::sendGet("http://h/x", table("{}"), recorder("both"), self(), bridge::LuaValue("P"));
    WebRequestProxy::sendGet("http://h/x", table("{}"), recorder("param"), bridge::LuaTable(), bridge::LuaValue("P"));
    WebRequestProxy::sendGet("http://h/x", table("{}"), recorder("self"), self(), bridge::LuaValue());
    WebRequestProxy::sendGet("http://h/x", table("{}"), recorder("none"), bridge::LuaTable(), bridge::LuaValue());
    WebRequestProxy::sendGet("http://h/x", table("{}"), bridge::LuaFunction(), self(), bridge::LuaValue());
    frames(6);
    EXPECT_EQ(calls(), "both|S|r|P;param|r|P;self|S|r;none|r");
    EXPECT_EQ(fake->sent().size(), 5u);
}

TEST_F(WebRequestTest, OneRequestInFlightInIssueOrder) {
    engine::FakeWebTransport::Answer held;
    held.body = "first";
    held.held = true;
    fake->answer("http://h/1?", held);
    fake->serve("http://h/2?", "second");
    // The first callback records how many requests had been sent when it ran.
    lua.doString("sentWhenFirstAnswered = -1");
    WebRequestProxy::sendGet("http://h/1", table("{}"), recorder("one"), bridge::LuaTable(), bridge::LuaValue());
    WebRequestProxy::sendGet("http://h/2", table("{}"), recorder("two"), bridge::LuaTable(), bridge::LuaValue());
    frames(3);
    EXPECT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(WebRequestBase::Instance()->waiting(), 1u);
    EXPECT_EQ(calls(), "");
    fake->finishHeld("http://h/1?");
    frame();
    EXPECT_EQ(calls(), "one|first");
    EXPECT_EQ(fake->sent().size(), 2u);
    frame();
    EXPECT_EQ(calls(), "one|first;two|second");
    EXPECT_FALSE(WebRequestBase::Instance()->currentRequest());
}

TEST_F(WebRequestTest, FailuresGiveNilAndAFailingCallbackDoesNotStopTheQueue) {
    engine::FakeWebTransport::Answer missing;
    missing.status = 500;
    missing.reason = "Internal Server Error";
    missing.body = "error page";
    fake->answer("http://h/fail?", missing);
    fake->serve("http://h/ok?", "fine");
    auto thrower = eval("function() error('callback broke') end").asFunction();
    WebRequestProxy::sendGet("http://h/fail", table("{}"), recorder("fail"), bridge::LuaTable(), bridge::LuaValue());
    WebRequestProxy::sendGet("http://h/ok", table("{}"), thrower, bridge::LuaTable(), bridge::LuaValue());
    WebRequestProxy::sendGet("http://h/ok", table("{}"), recorder("after"), bridge::LuaTable(), bridge::LuaValue());
    frames(4);
    EXPECT_EQ(calls(), "fail|nil;after|fine");
    EXPECT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
    EXPECT_NE(log.texts(engine::LogSeverity::Error).at(0).find("callback broke"), std::string::npos);
    EXPECT_EQ(bridge::ScriptErrors::total(), 1u);  // the script error report has it
}

TEST_F(WebRequestTest, AUrlHoldingANulByteIsRefusedAndNothingIsSent) {
    // The transport would read the URL only up to the NUL and send that.
    const std::string url("http://h/ok\0/../admin", 21);
    fake->serve("http://h/ok", "wrong");
    for (auto send : {+[](const std::string& u, bridge::LuaFunction call) {
                          WebRequestProxy::sendGet(u, bridge::LuaTable(), call, bridge::LuaTable(), bridge::LuaValue());
                      },
                      +[](const std::string& u, bridge::LuaFunction call) { WebRequestProxy::sendPost(u, bridge::LuaTable(), call); }}) {
        try {
            send(url, recorder());
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "WebRequestProxy: the URL holds a NUL byte; nothing is sent");
        }
    }
    frames(3);
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(WebRequestBase::Instance()->waiting(), 0u);
}

TEST_F(WebRequestTest, ComponentSelfNeedsAPeerTable) {
    auto object = engine::GameObject::create("panel");
    auto* component = object->transform();
    EXPECT_THROW(
        {
            try {
                WebRequestProxy::sendGet("http://h/x", table("{}"), recorder(), component, bridge::LuaValue());
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "self is not connected to lua.");
                throw;
            }
        },
        std::runtime_error);
    fake->serve("http://h/x?", "r");
    auto peer = table("{name = 'peer'}");
    WebRequestProxy::setPeerLookup([&](engine::Component& c) { return &c == component ? peer : bridge::LuaTable(); });
    WebRequestProxy::sendPost("http://h/x?", table("{}"), recorder(), component, bridge::LuaValue());
    frames(2);
    EXPECT_EQ(calls(), "cb|peer|r");
    WebRequestProxy::setPeerLookup(nullptr);
}

}  // namespace
