// The raw Lua C functions of the utility library: the bridge's argument-count error, and
// host exceptions reaching the script as their own message.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "bridge/CFunctions.h"
#include "script/bind/LuaUtility.h"

namespace {

class LuaLibrariesTest : public ::testing::Test {
protected:
    // The VM is a plain lua_State with the standard libraries and LuaUtility's tables. Init runs
    // once the state exists, so each test starts with a new set of globals.
    LuaLibrariesTest() : L(luaL_newstate()) {
        luaL_openlibs(L);
        script::LuaUtility::Init(L);
    }
    ~LuaLibrariesTest() override { lua_close(L); }

    // The message of the error that `call` (a function and its arguments) raises.
    std::string errorOf(const std::string& call) {
        // The call text is pasted behind `pcall(`, so function and arguments are separated by a
        // comma: "UtilProxy.IsType, 1" becomes pcall(UtilProxy.IsType, 1).
        const std::string code = "local ok, err = pcall(" + call + ") return ok and '<no error>' or err";
        // A failure here lies outside the pcall, such as a syntax error or an index of a nil
        // table; the prefix keeps it from passing for an expected message.
        if (luaL_dostring(L, code.c_str()) != 0) return "<chunk failed> " + std::string(lua_tostring(L, -1));
        // Copied before the stack is cleared, because Lua owns the characters and may free them
        // once the value is popped.
        std::string message = lua_tostring(L, -1);
        lua_settop(L, 0);
        return message;
    }

    lua_State* L;
};

TEST_F(LuaLibrariesTest, AWrongArgumentCountIsTheBridgesError) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"UtilProxy.IsValideObject", "expected 1 arguments, got 0"},
        {"UtilProxy.IsValideUObject, 1, 2", "expected 1 arguments, got 2"},
        {"UtilProxy.GetType", "expected 1 arguments, got 0"},
        {"UtilProxy.IsType, 1", "expected 2 arguments, got 1"},
        {"UtilProxy.GetTime, 1", "expected 0 arguments, got 1"},
        {"UtilProxy.GetLuaGCSize, nil", "expected 0 arguments, got 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.message) << c.call;
    // The right count gets through, even where the value is not of the named type.
    EXPECT_EQ(errorOf("UtilProxy.IsType, 5, 'Double'"), "<no error>");
}

int destroyed = 0;
struct Tracked {
    ~Tracked() { ++destroyed; }
};

int throwsHostError(lua_State* L) {
    // The return type is spelled out because a lambda that only throws would be deduced as void.
    return bridge::catchHostErrors(L, [] () -> int {
        Tracked local;
        throw std::runtime_error("the host gave up");
    });
}
int raisesLuaError(lua_State* L) {
    // luaL_error prefixes the position of the running function, which is empty for a C function,
    // so the script sees the bare text.
    return bridge::catchHostErrors(L, [L] { return luaL_error(L, "a plain Lua error"); });
}
int returnsTwo(lua_State* L) {
    return bridge::catchHostErrors(L, [L] {
        lua_pushinteger(L, 1);
        lua_pushinteger(L, 2);
        return 2;
    });
}

TEST_F(LuaLibrariesTest, HostExceptionsReachTheScriptAsTheirMessage) {
    lua_register(L, "throwsHostError", throwsHostError);
    lua_register(L, "raisesLuaError", raisesLuaError);
    lua_register(L, "returnsTwo", returnsTwo);
    destroyed = 0;
    EXPECT_EQ(errorOf("throwsHostError"), "the host gave up");  // not "C++ exception"
    // Exactly one destructor run shows that the stack was unwound before the script got its error.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(errorOf("raisesLuaError"), "a plain Lua error");
    ASSERT_EQ(luaL_dostring(L, "local a, b = returnsTwo() return a + b"), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 3);
}

}  // namespace
