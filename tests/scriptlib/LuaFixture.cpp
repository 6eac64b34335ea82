/*
 * Gives each test its own Lua state and turns chunk results into text. Run renders every result
 * and then restores the stack, on errors too, while Push leaves its result for the caller to pop.
 */
#include "LuaFixture.h"

#include <cstdio>

namespace scriptlib_test {

LuaFixture::LuaFixture() : L(luaL_newstate()) { luaL_openlibs(L); }

LuaFixture::~LuaFixture() { lua_close(L); }

namespace {

std::string render(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER: {
            char text[64];
            // Seventeen significant digits tell any two different doubles apart, and whole numbers
            // still print plainly, as "255".
            std::snprintf(text, sizeof text, "%.17g", lua_tonumber(L, index));
            return text;
        }
        case LUA_TSTRING: {
            size_t length = 0;
            const char* bytes = lua_tolstring(L, index, &length);
            // The explicit length keeps zero bytes inside a Lua string.
            return std::string(bytes, length);
        }
        default: return luaL_typename(L, index);
    }
}

}  // namespace

std::string LuaFixture::Run(const std::string& code) {
    const int base = lua_gettop(L);
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        std::string message = "error: " + render(L, -1);
        lua_settop(L, base);
        return message;
    }
    std::string joined;
    // The chunk may return any number of values, so the count comes from the stack top; none gives
    // an empty string.
    for (int index = base + 1; index <= lua_gettop(L); ++index) {
        if (index > base + 1) joined += ", ";
        joined += render(L, index);
    }
    lua_settop(L, base);
    return joined;
}

void LuaFixture::Push(const std::string& code) {
    ASSERT_EQ(luaL_loadbuffer(L, code.data(), code.size(), "=test"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
}

}  // namespace scriptlib_test
