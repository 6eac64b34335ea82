/*
 * Checks how the Lua VM is brought up, used and shut down. Script sources are registered with
 * chunk(), and the reader finds them by the asset address that chunkAddress derives from the
 * module name. Some tests start a bare VM with startVm(), while others call LuaHelper's
 * init(true), which also runs main and then client_main. A test that starts the VM twice has to
 * call Shutdown in between.
 */
#include "HostTest.h"
#include "script/lib/LuaStateCheck.h"
#include "script/startup/ChunkAddress.h"

namespace {

class VmStartupTest : public HostTest {};

// Every ".lua" in the name turns into ".bytes", not just the ending: "a.luac/b" becomes
// "a.bytesc/b" and then gains its own ".bytes". Backslashes become slashes, and a name that
// already ended in ".lua" gets no second ending.
TEST(ChunkAddress, MapsChunkNamesToScriptAssets) {
    const std::string dir = "Assets/Libraries/LuaScripts_64/";
    struct Case {
        const char* chunk;
        const char* address;
    } cases[] = {
        {"main", "main.bytes"},
        {"main.lua", "main.bytes"},
        {"main.lua.lua", "main.bytes.bytes"},
        {"ui\\login", "ui/login.bytes"},
        {"ui/login.lua", "ui/login.bytes"},
        {"a.luac/b", "a.bytesc/b.bytes"},
    };
    for (const auto& c : cases) EXPECT_EQ(script::chunkAddress(dir, c.chunk), dir + c.address) << c.chunk;
}

TEST_F(VmStartupTest, RegistersTheHostGlobalsAndLibraries) {
    startVm();
    EXPECT_EQ(number("CI_GetZoneID()"), 20001);
    EXPECT_EQ(global("IS_EDITOR_PLAYING()").kind(), bridge::LuaValue::Kind::Boolean);
    EXPECT_FALSE(global("IS_EDITOR_PLAYING()").asBool());
    EXPECT_EQ(global("type(BitOp32)").asString(), "table");
    EXPECT_EQ(global("type(table.toblob)").asString(), "function");
    EXPECT_EQ(global("type(LuaPeer.SetLuaPeer)").asString(), "function");
    EXPECT_EQ(script::LuaHelper::Instance().lua_path, "Assets/Libraries/LuaScripts_64/");
    EXPECT_EQ(engine::Application::backgroundLoadingPriority(), engine::ThreadPriority::High);
}

TEST_F(VmStartupTest, RequireReadsDottedModulesThroughTheChunkReader) {
    chunk("ui/login", "return { page = 'login' }");
    startVm();
    EXPECT_EQ(global("require('ui.login').page").asString(), "login");
    // asked holds the addresses requested from the reader; the dot in the module name has become a
    // slash.
    EXPECT_EQ(asked.back(), address("ui/login"));
}

// Errors name the file a chunk came from when the locator knows it (simulation mode), the
// chunk name otherwise.
TEST_F(VmStartupTest, ChunksAreNamedAfterTheFileTheLocatorGives) {
    chunk("main", "\nfunction client_main() require('ui.login') end");
    chunk("ui/login", "local page = nil\nreturn page.title");
    auto startError = [] {
        try {
            script::LuaHelper::Instance().init(true);
        } catch (const bridge::LuaException& e) {
            // Disposes of the failed VM so that the next startError() call begins with a new one
            // and loads the chunks again under the current locator.
            script::Lua::Shutdown();
            return std::string(e.what()) + "\n" + e.traceback();
        }
        return std::string("no error");
    };
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this message.
    EXPECT_EQ(startError().rfind("ui/login:2: attempt to index local 'page' (a nil value)\n", 0), 0u);

    script::LuaHelper::setSourceLocator([](const std::string& address) -> std::optional<std::string> {
        // Only ui/login gets a file name; main has none, so it keeps its chunk name in the same
        // traceback.
        if (address == HostTest::address("ui/login")) return "Assets/Libraries/LuaScripts_64/ui/login.lua";
        return std::nullopt;
    });
    std::string error = startError();
    EXPECT_EQ(error.rfind("Assets/Libraries/LuaScripts_64/ui/login.lua:2: attempt to index local 'page' (a nil value)\n", 0), 0u)
        << error;
    EXPECT_NE(error.find("\n\t[C]: in function 'require'\n\tmain:2: in function <main:2>"), std::string::npos) << error;
}

TEST_F(VmStartupTest, InitRunsMainAndClientMain) {
    chunk("main", "started = 0  function client_main() started = started + 1 end");
    script::LuaHelper::Instance().init(true);
    EXPECT_EQ(number("started"), 1);
}

TEST_F(VmStartupTest, AMissingMainOrClientMainIsRaised) {
    // No main chunk is registered at this point; the second attempt has a main that runs but
    // defines no client_main.
    EXPECT_THROW(script::LuaHelper::Instance().init(true), bridge::LuaException);
    script::Lua::Shutdown();
    chunk("main", "x = 1");
    EXPECT_THROW(script::LuaHelper::Instance().init(true), bridge::LuaException);
    EXPECT_TRUE(log.contains("client_main"));
}

TEST_F(VmStartupTest, CallGivesNoneOneValueOrAList) {
    startVm();
    lua("function none() end  function one() return 5 end  function two(a) return a, 'b' end");
    EXPECT_TRUE(script::Lua::Call("none").isNil());
    // A function that does not exist gives nil, just like one that returns nothing, so callers
    // cannot tell the two apart.
    EXPECT_TRUE(script::Lua::Call("missing").isNil());
    EXPECT_EQ(script::Lua::Call("one").asNumber(), 5);
    auto two = script::Lua::Call("two", {bridge::LuaValue("a")});
    // Two or more results are wrapped in a list in return order, whereas a single result is handed
    // over bare.
    ASSERT_EQ(two.kind(), bridge::LuaValue::Kind::List);
    ASSERT_EQ(two.asList().size(), 2u);
    EXPECT_EQ(two.asList()[0].asString(), "a");
    lua("function fails() error('call failed') end");
    // An error raised by the script is not turned into nil; it reaches the C++ caller as an
    // exception.
    EXPECT_THROW(script::Lua::Call("fails"), bridge::LuaException);
}

TEST_F(VmStartupTest, ShutdownTwiceDisposesOnce) {
    startVm();
    script::Lua::Shutdown();
    EXPECT_EQ(script::Lua::luaState, nullptr);
    // The second call finds no state and must do nothing.
    script::Lua::Shutdown();
    EXPECT_EQ(script::Lua::raw(), nullptr);
}

TEST_F(VmStartupTest, AWrongStateIsReportedButNotFatal) {
    startVm();
    // A separate state, not a coroutine of the VM, so it counts as a mismatch. The check logs the
    // message and returns, and the test still owns the state and closes it.
    lua_State* other = luaL_newstate();
    script::CheckLuaState(other, script::Lua::raw());
    lua_close(other);
    EXPECT_EQ(log.texts(engine::LogSeverity::Exception), std::vector<std::string>{"lua state not correct!"});
}

TEST_F(VmStartupTest, BridgeMessagesReachTheEngineLogBySeverity) {
    startVm();
    script::Lua::luaState->log(bridge::BridgeLogSeverity::Warning, "w");
    script::Lua::luaState->log(bridge::BridgeLogSeverity::Error, "e");
    script::Lua::luaState->log(bridge::BridgeLogSeverity::Message, "m");
    script::Lua::luaState->log(bridge::BridgeLogSeverity::Assert, "a");
    EXPECT_EQ(log.texts(engine::LogSeverity::Warning), std::vector<std::string>{"w"});
    EXPECT_EQ(log.texts(engine::LogSeverity::Error), std::vector<std::string>{"e"});
    // The two scales differ in their names: Message becomes Info, and Assert becomes Exception.
    EXPECT_EQ(log.texts(engine::LogSeverity::Info), std::vector<std::string>{"m"});
    EXPECT_EQ(log.texts(engine::LogSeverity::Exception), std::vector<std::string>{"a"});
}

}  // namespace
