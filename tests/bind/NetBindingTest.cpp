// WebRequestProxy as the scripts meet it: their parameter table as the query or form, their
// callback with its `self` and `callParam`, a component's peer table as `self`.
#include <gtest/gtest.h>

#include "ScriptVm.h"
#include "bridge/BridgeRuntime.h"
#include "bridge/ScriptErrors.h"
#include "engine/core/GameObject.h"
#include "engine/web/FakeWebTransport.h"
#include "engine/web/WebRequests.h"
#include "net/web/WebRequestBase.h"
#include "script/bind/PeerTables.h"
#include "support/EngineTest.h"

namespace {

class NetBindingTest : public EngineTest {
protected:
    NetBindingTest() {
        runtimes.add<bridge::BridgeRuntime>();  // the script error report the queue's guard feeds
        // The fake is in place before the VM starts, so no script can send through another
        // transport.
        engine::WebRequests::setTransport(fake);
        vm.start();
        // A callback that appends its arguments, joined by "|" (tables by their name), to `calls`.
        vm.run(R"(
            calls = {}
            function recorder(tag)
                return function(...)
                    local parts = { tag }
                    for i = 1, select('#', ...) do
                        local v = select(i, ...)
                        parts[#parts + 1] = type(v) == 'table' and (v.name or 'table') or tostring(v)
                    end
                    calls[#calls + 1] = table.concat(parts, '|')
                end
            end
        )");
    }
    ~NetBindingTest() override {
        // Runs before the members go: the lookup holds references to a test's locals, and the
        // pending requests may still hold callbacks into `vm`.
        script::PeerTables::setLookup(nullptr);
        engine::WebRequests::abortAll();
    }
    std::string calls() { return vm.eval("table.concat(calls, ';')").asString(); }

    // Declared before `vm`, so it is destroyed after it.
    std::shared_ptr<engine::FakeWebTransport> fake = std::make_shared<engine::FakeWebTransport>();
    ScriptVm vm;
};

// Each case sends one GET and compares the whole address. Booleans come out as True and False, a
// nested table as the word "table", and the exponent's plus sign is escaped, so 1e300 ends in
// 1e%2B300. An empty or nil table still leaves the question mark.
TEST_F(NetBindingTest, TheTableBecomesTheQueryInItsOwnTexts) {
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
        {"{id = 123456789012345}", "http://h/p?id=123456789012345"},
        {"{n = 1/3}", "http://h/p?n=0.3333333333333333"},
        {"{n = 1e300}", "http://h/p?n=1e%2B300"},
        {"{n = 0/0}", "http://h/p?n=NaN"},
        {"{[true] = 1.5}", "http://h/p?True=1.5"},
        {"{'x', 'y'}", "http://h/p?1=x&2=y"},
        {"{t = {}}", "http://h/p?t=table"},
    };
    // All requests are queued first and sent in call order, which lets the loop below match
    // sent()[i] with cases[i].
    for (const auto& c : cases) vm.run("WebRequestProxy.sendGet('http://h/p', " + c.table + ", nil, nil, nil)");
    // Three frames for each request: 14 cases give 42 frames, enough for the queue to work through
    // them.
    frames(3 * static_cast<int>(cases.size()));
    // Must stop the test on a mismatch, since the loop indexes sent() by case number.
    ASSERT_EQ(fake->sent().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(fake->sent()[i].url, cases[i].expected) << cases[i].table;
}

TEST_F(NetBindingTest, ThePostFormHoldsThePairsOfTheTable) {
    // A POST leaves the address as given, so it is served without the question mark that a GET
    // with an empty table gets.
    fake->serve("http://h/post", "ok");
    vm.run("WebRequestProxy.sendPost('http://h/post', {user = 'a b', pass = 'x&y'}, recorder('cb'))");
    vm.run("WebRequestProxy.sendPost('http://h/post', nil, recorder('empty'))");
    frames(3);
    ASSERT_EQ(fake->sent().size(), 2u);
    // Pairs come in the table's own order.
    const std::string& body = fake->sent()[0].body;
    // A form writes a space as "+", where the query writes %20. Lua does not fix the order of
    // string keys, so both orders are accepted.
    EXPECT_TRUE(body == "user=a+b&pass=x%26y" || body == "pass=x%26y&user=a+b") << body;
    EXPECT_EQ(fake->sent()[1].body, "");
    EXPECT_EQ(calls(), "cb|ok;empty|ok");
}

TEST_F(NetBindingTest, CallbackArgumentsFollowWhatIsPresent) {
    fake->serve("http://h/x?", "r");
    // `self` goes first and `callParam` last, and each is left out when nil rather than passed as
    // nil. The response always has its place: the failed request has none, yet recorder counts its
    // arguments with select('#'), so the nil shows up in "failed|S|nil|7".
    vm.run(R"(
        local S = { name = 'S' }
        WebRequestProxy.sendGet('http://h/x', {}, recorder('both'), S, 'P')
        WebRequestProxy.sendGet('http://h/x', {}, recorder('param'), nil, 'P')
        WebRequestProxy.sendGet('http://h/x', {}, recorder('self'), S, nil)
        WebRequestProxy.sendGet('http://h/x', {}, recorder('none'), nil, nil)
        WebRequestProxy.sendGet('http://h/x', {}, nil, S, nil)
        WebRequestProxy.sendGet('http://h/missing', {}, recorder('failed'), S, 7)
    )");
    frames(8);
    EXPECT_EQ(calls(), "both|S|r|P;param|r|P;self|S|r;none|r;failed|S|nil|7");
    // Six are sent but five are recorded: the request without a callback still goes out.
    EXPECT_EQ(fake->sent().size(), 6u);
}

TEST_F(NetBindingTest, AScriptErrorInACallbackIsReportedAndTheQueueGoesOn) {
    fake->serve("http://h/ok?", "fine");
    vm.run(R"(
        WebRequestProxy.sendGet('http://h/ok', {}, function() error('callback broke') end, nil, nil)
        WebRequestProxy.sendGet('http://h/ok', {}, recorder('after'), nil, nil)
    )");
    frames(4);
    // The second answer arriving shows that the first callback's error did not stop the queue.
    EXPECT_EQ(calls(), "after|fine");
    ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
    EXPECT_NE(log.texts(engine::LogSeverity::Error).at(0).find("callback broke"), std::string::npos);
    EXPECT_EQ(bridge::ScriptErrors::total(), 1u);  // the script error report has it
}

TEST_F(NetBindingTest, ACallbackWhoseVmHasGoneIsDropped) {
    engine::FakeWebTransport::Answer held;
    held.body = "late";
    // A held answer keeps the request in flight until finishHeld, which leaves room to shut the VM
    // down in between.
    held.held = true;
    fake->answer("http://h/slow?", held);
    vm.run("WebRequestProxy.sendGet('http://h/slow', {}, recorder('late'), { name = 'S' }, 1)");
    // One frame puts the request on its way; the callback is still waiting when the VM goes.
    frame();
    // ScriptVm's destructor calls Shutdown again at the end of the test, so a second call has to
    // be harmless.
    script::Lua::Shutdown();
    fake->finishHeld("http://h/slow?");
    frames(2);
    // The request must finish and leave the queue even though nobody can be called back, and
    // without an error in the log.
    EXPECT_FALSE(net::WebRequestBase::Instance()->currentRequest());
    EXPECT_TRUE(log.texts(engine::LogSeverity::Error).empty());
}

TEST_F(NetBindingTest, AComponentAsSelfNeedsAPeerTable) {
    auto object = engine::GameObject::create("panel");
    // A host component has no literal in Lua, so a small function is called with it to store it in
    // the global `panel`.
    vm.eval("function(c) panel = c end").asFunction().call(object->getComponent<engine::Transform>());
    // No lookup is set yet, so the call itself raises. pcall returns false and the message, and
    // select(2, ...) picks the message.
    EXPECT_EQ(vm.eval("select(2, pcall(WebRequestProxy.sendGet, 'http://h/x', {}, recorder('cb'), panel, nil))")
                  .asString(),
              "self is not connected to lua.");
    fake->serve("http://h/x?", "r");
    auto peer = vm.eval("{ name = 'peer' }").asTable();
    // Only this object's transform gets the peer; another component would get an empty LuaTable,
    // the answer for "no peer".
    script::PeerTables::setLookup([&](engine::Component& c) { return &c == object->transform() ? peer : bridge::LuaTable(); });
    vm.run("WebRequestProxy.sendPost('http://h/x?', {}, recorder('cb'), panel, nil)");
    frames(2);
    // The recorder prints tables by their name, so "peer" shows that the script got the peer table
    // and not the component.
    EXPECT_EQ(calls(), "cb|peer|r");
    // The refused GET was never sent; the one request is the POST.
    EXPECT_EQ(fake->sent().size(), 1u);
}

}  // namespace
