#pragma once
// A fresh Lua state per test with the standard libraries, and a way to run a chunk and
// see what it returned (or the error it raised) as text.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace scriptlib_test {

class LuaFixture : public ::testing::Test {
protected:
    LuaFixture();
    ~LuaFixture() override;

    // Runs code; returns its results rendered and joined by ", " (texts unquoted,
    // numbers with %.17g), or "error: <message>" when it raised an error.
    std::string Run(const std::string& code);
    // Runs code that must succeed, leaving its single result on the stack.
    void Push(const std::string& code);

    lua_State* L;
};

}  // namespace scriptlib_test
