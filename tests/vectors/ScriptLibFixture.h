#pragma once
// A fresh Lua state with the table blob functions (over the stand-in TBinaryData userdata)
// and the BitOp32 table, and a way to run a chunk and see its results as text.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "serialize/buffer/TBinaryData.h"

namespace vectors {

class ScriptLibFixture : public ::testing::Test {
protected:
    ScriptLibFixture();
    ~ScriptLibFixture() override;

    // The chunk's results joined by ", " (texts as they are, numbers with %.17g, nil, true,
    // false; a TBinaryData as "blob:" and its unread bytes in hex; tables through dump),
    // or "error: <message>".
    std::string Run(const std::string& code);
    void SetBuffer(const char* name, std::shared_ptr<serialize::TBinaryData> buffer);
    std::shared_ptr<serialize::TBinaryData> Buffer(const char* name);

    lua_State* L;
};

}  // namespace vectors
