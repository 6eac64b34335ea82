/*
 * Runs Lua code in a real state and checks what crosses the bridge in each direction: function and
 * table handles, call arguments, results, errors and module sources. The fixture gives each of its
 * tests a fresh state, so globals defined by one script are not seen by the next test. Scripts
 * often check themselves with Lua's assert, because a failed assert comes back as a LuaException
 * and fails the test. Several tests record lua_gettop before a call and compare it afterwards,
 * since a leaked or over-popped slot would corrupt later calls on the same state.
 */
#include <gtest/gtest.h>

#include "bridge/Bridge.h"

using namespace bridge;

namespace {

// The raw pointer is taken once, at construction, so vm must stay declared before it. Nothing
// refreshes the pointer after vm.dispose(), so a test that disposes the state must not use it
// afterwards.
struct Vm : ::testing::Test {
    LuaState vm;
    lua_State* L = vm.raw();
    void run(const std::string& code) { vm.doString(code); }
};

TEST_F(Vm, ReferencesCountAsNilAndCompareByPositiveReference) {
    LuaFunction none;
    EXPECT_TRUE(none.isNil());
    EXPECT_FALSE(none == none);  // nil handles never compare equal

    run("function f() return 1 end");
    LuaFunction a = vm.getFunction("f");
    LuaFunction b = a;  // a copy shares the pin
    EXPECT_FALSE(a.isNil());
    EXPECT_TRUE(a == b);
    LuaFunction c = vm.getFunction("f");
    EXPECT_FALSE(a == c);  // another pin of the same function is another reference

    a.dispose();
    EXPECT_TRUE(a.isNil());
    EXPECT_TRUE(b.isNil());  // copies share one pin: disposing releases it for all
}

TEST_F(Vm, MissingGlobalsGiveNoneAndAreLogged) {
    std::vector<std::string> logged;
    vm.setDirectLogging(false);
    vm.setLogHandler([&](BridgeLogSeverity, const std::string& m, const std::string&) { logged.push_back(m); });
    EXPECT_TRUE(vm.getFunction("missing").isNil());
    EXPECT_TRUE(vm.getFunction("missing", false).isNil());
    // Two lookups missed but one line was written: passing false as the second argument makes a
    // miss silent.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("missing"), std::string::npos);
}

TEST_F(Vm, CallsPushArgumentsByStaticKind) {
    // The count is taken with select('#', ...) because it also counts nil arguments, which the
    // length operator may not.
    run("got = {} function f(...) got = {...} got.n = select('#', ...) end");
    LuaFunction f = vm.getFunction("f");
    LuaTable t = vm.newTable();
    f.call(t, std::string("s"), true, 7);
    vm.doString("assert(got.n == 4 and type(got[1]) == 'table' and got[2] == 's' and got[3] == true and got[4] == 7)");
    // The script replaces got on every call, so a count of 0 shows that none of the four earlier
    // arguments was passed again.
    f.call();
    vm.doString("assert(got.n == 0)");
    f.call(2.5);
    vm.doString("assert(got[1] == 2.5)");
}

TEST_F(Vm, ExplicitProtocolReadsTheTopResult) {
    run("function add(a, b) return a + b end");
    LuaFunction add = vm.getFunction("add");
    int top = lua_gettop(L);
    add.beginPCall();
    add.pushArg(2);
    add.pushArg(40);
    add.pcall();
    // The result has to be read between pcall and endPCall, because endPCall drops it from the
    // stack. Here 2 + 40 gives 42, and the stack is then back at its recorded height.
    EXPECT_EQ(add.check<int>(), 42);
    add.endPCall();
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(Vm, ExplicitCallsNestAndKeepTheStackBalanced) {
    // The function calls back into the host, which calls the same reference again.
    static LuaFunction* self = nullptr;
    // lua_register takes a plain C function pointer, so this lambda cannot capture anything. It
    // reaches the handle through the static pointer, which must be set before the script first
    // calls again().
    lua_register(L, "again", [](lua_State*) -> int {
        self->beginPCall();
        // Depth 0 ends the recursion: f(1) calls again(), which calls f(0), and that returns
        // without calling back.
        self->pushArg(0);
        self->pcall();
        self->endPCall();
        return 0;
    });
    run("function f(depth) if depth > 0 then again() end return depth, 'second' end");
    LuaFunction f = vm.getFunction("f");
    self = &f;
    int top = lua_gettop(L);
    for (int i = 0; i < 3; ++i) {
        f.beginPCall();
        f.pushArg(1);
        f.pcall();
        // The inner f(0) has already begun and ended on the same handle, so reading 1 here also
        // shows that the outer call got its own base back. The top of the stack holds 'second',
        // which would not read as 1.
        EXPECT_EQ(f.check<int>(), 1);  // the first result, not the last
        f.endPCall();
    }
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(Vm, AScopeEndsTheExplicitCallAlsoWhenItThrows) {
    run("function fails() error('no') end");
    LuaFunction fails = vm.getFunction("fails");
    int top = lua_gettop(L);
    EXPECT_THROW(
        {
            PCallScope call(fails);
            fails.pcall();
        },
        LuaException);
    EXPECT_EQ(lua_gettop(L), top);
    // No base is left open: a stray end would otherwise cut the stack back to it.
    lua_pushinteger(L, 1);
    fails.endPCall();
    // With no call open, endPCall leaves the pushed integer alone, hence one slot above the
    // recorded height. A leftover base would have cut it off.
    EXPECT_EQ(lua_gettop(L), top + 1);
    lua_settop(L, top);
}

TEST_F(Vm, InvokeReturnsEveryResult) {
    run("function two() return 1, 'x' end function none() end");
    auto results = vm.getFunction("two").invoke({});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].asNumber(), 1);
    EXPECT_EQ(results[1].asString(), "x");
    // A function that returns nothing gives an empty list, not a list holding one nil.
    EXPECT_TRUE(vm.getFunction("none").invoke({}).empty());
}

TEST_F(Vm, LuaErrorsReachTheHostWithTheMessageAndTheStackRestored) {
    run("function bad() error('boom') end");
    int top = lua_gettop(L);
    try {
        vm.getFunction("bad").call();
        FAIL() << "expected an error";
    } catch (const LuaException& e) {
        // Lua's error() puts the chunk position in front of a string message, so the test searches
        // for the text instead of comparing the whole.
        EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(Vm, TableFieldsGiveFunctionsNilOrAnError) {
    run("peer = { update = function() end, count = 3 }");
    LuaTable peer = vm.getTable("peer");
    EXPECT_FALSE(peer.getFunction("update").isNil());
    EXPECT_TRUE(peer.getFunction("missing").isNil());
    // A field that exists with another type is an error, while an absent field is just a nil
    // handle.
    EXPECT_THROW(peer.getFunction("count"), LuaException);

    // Lua gives no order for traversing a table, so the pairs are counted rather than compared in
    // sequence.
    int pairs = 0;
    peer.forEachPair([&](const LuaValue& k, const LuaValue&) {
        EXPECT_EQ(k.kind(), LuaValue::Kind::String);
        ++pairs;
    });
    EXPECT_EQ(pairs, 2);
}

TEST_F(Vm, ReferencesOutliveADisposedStateSafely) {
    run("function f() end");
    LuaFunction f = vm.getFunction("f");
    vm.dispose();
    // The handle was valid until the dispose, so it must notice that its state is gone instead of
    // using the old reference.
    EXPECT_TRUE(f.isNil());
    f.call();  // nothing to call, nothing to crash
    vm.dispose();  // twice: nothing happens
}

TEST_F(Vm, ChunksComeFromTheReaderAndDottedRequiresUseSlashes) {
    std::vector<std::string> asked;
    vm.setChunkReader([&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        // The counter would reach 2 if the chunk ran twice, so the assert on 1 also checks that
        // doFile runs it once.
        if (name == "main") return std::string("loaded = (loaded or 0) + 1");
        if (name == "ui/login") return std::string("return { name = 'login' }");
        return std::nullopt;
    });
    vm.doFile("main");
    vm.doString("assert(loaded == 1) assert(require('ui.login').name == 'login')");
    // Each name is asked for once. doFile passes its name on unchanged, while require turns
    // ui.login into ui/login first.
    EXPECT_EQ(asked, (std::vector<std::string>{"main", "ui/login"}));
    EXPECT_THROW(vm.doFile("absent"), LuaException);
    EXPECT_THROW(vm.doString("require('absent.module')"), LuaException);
}

TEST_F(Vm, AReaderErrorInsideRequireReachesTheScriptWithItsMessage) {
    vm.setChunkReader([](const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("bundle is corrupted");
    });
    // The C++ exception must become an ordinary Lua error, so that the script's pcall can catch it
    // and read the text.
    vm.doString("local ok, e = pcall(require, 'x') assert(not ok and e:find('bundle is corrupted'), e)");
}

TEST_F(Vm, EmmyCoreNeverReachesTheReader) {
    bool readerCalled = false;
    vm.setChunkReader([&](const std::string&) -> std::optional<std::string> {
        readerCalled = true;
        return std::nullopt;
    });
    EXPECT_THROW(vm.doString("require('emmy_core')"), LuaException);
    // An absent module would raise the same LuaException, so the flag is what proves the reader
    // was not asked.
    EXPECT_FALSE(readerCalled);
}

}  // namespace

namespace {

// Only the first argument is read; the other two exist to satisfy the count, which is checked
// first so that a short call reports the count. The returned 1 tells Lua how many results were
// pushed.
int threeArgs(lua_State* L) {
    bridge::checkArgCount(L, 3);
    glm::vec3 v = bridge::readVector3(L, 1);
    lua_pushnumber(L, v.x + v.y + v.z);
    return 1;
}

TEST(CFunctions, CheckTheArgumentCountAndReadVectorsFromTables) {
    LuaState vm;
    lua_register(vm.raw(), "three", threeArgs);
    // Both table forms are accepted: the array gives 1 + 2 + 3 = 6 and the x, y, z keys give 1 + 1
    // + 1 = 3.
    auto sum = vm.doString("return three({1, 2, 3}, 0, 0), three({x = 1, y = 1, z = 1}, 0, 0)");
    EXPECT_EQ(sum[0].asNumber(), 6);
    EXPECT_EQ(sum[1].asNumber(), 3);
    try {
        vm.doString("three({1, 2, 3})");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(std::string(e.what()).find("expected 3 arguments, got 1"), std::string::npos);
    }
    // Three arguments pass the count check, so this error comes from reading a string as a vector.
    EXPECT_THROW(vm.doString("three('no vector', 0, 0)"), LuaException);
}

}  // namespace
