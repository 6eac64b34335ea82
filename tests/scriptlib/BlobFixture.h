#pragma once
// A Lua state with the table blob functions and the stand-in TBinaryData userdata, plus
// helpers to see blobs as hex and to hand buffers to Lua.
#include <memory>
#include <string>

#include "LuaFixture.h"
#include "serialize/buffer/TBinaryData.h"

namespace scriptlib_test {

class BlobFixture : public LuaFixture {
protected:
    BlobFixture();

    // The unread bytes as upper-case hex pairs separated by spaces.
    static std::string Hex(const serialize::TBinaryData& data);
    static std::shared_ptr<serialize::TBinaryData> Bytes(const std::string& bytes);
    // Runs `return table.toblob(<tableExpression>)` and returns the blob's hex.
    std::string BlobHex(const std::string& tableExpression);
    // The TBinaryData that `code` returns.
    std::shared_ptr<serialize::TBinaryData> BufferOf(const std::string& code);
    void SetGlobal(const char* name, std::shared_ptr<serialize::TBinaryData> buffer);
};

}  // namespace scriptlib_test
