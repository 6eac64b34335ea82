/*
 * Prepares a Lua state for blob tests and carries buffers between C++ and Lua. BlobHex wraps a
 * table expression in a chunk, BufferOf runs it through Push and takes the buffer off the stack,
 * and Hex renders what is still unread.
 */
#include "BlobFixture.h"

#include <cstdio>

#include "script/lib/BlobBufferStandIn.h"
#include "script/lib/LuaSerialize.h"

namespace scriptlib_test {

using serialize::TBinaryData;

BlobFixture::BlobFixture() {
    script::SetBlobBufferGlue(script::BlobBufferStandIn::Glue());
    script::LuaSerialize::Init(L);
    // Structural equality for round trips; buffers compare by their unread bytes.
    Run(R"(
        function same(a, b)
            if type(a) ~= type(b) then return false end
            if type(a) == 'number' and a ~= a then return b ~= b end
            if type(a) ~= 'table' then return a == b end
            for k, v in pairs(a) do if not same(v, b[k]) then return false end end
            for k in pairs(b) do if a[k] == nil then return false end end
            return true
        end)");
}

std::string BlobFixture::Hex(const TBinaryData& data) {
    std::string hex;
    // Starting at the read position makes a partly read buffer show only its rest: "xyz" after one
    // ReadByte gives "79 7A".
    const uint8_t* bytes = data.Buff()->data() + data.ReadPos();
    for (int32_t i = 0; i < data.Size(); ++i) {
        // Room for a space, two digits and the terminating zero.
        char pair[4];
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        hex += pair;
    }
    return hex;
}

std::shared_ptr<TBinaryData> BlobFixture::Bytes(const std::string& bytes) {
    auto data = std::make_shared<TBinaryData>();
    data->WriteUnsafeBuff(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
    return data;
}

std::shared_ptr<TBinaryData> BlobFixture::BufferOf(const std::string& code) {
    Push(code);
    auto buffer = script::BlobBufferStandIn::Read(L, -1);
    lua_pop(L, 1);
    return buffer;
}

std::string BlobFixture::BlobHex(const std::string& tableExpression) {
    // The text lands inside the argument list, so it may bring further arguments, as in "{skip =
    // 1}, true".
    auto buffer = BufferOf("return table.toblob(" + tableExpression + ")");
    return buffer ? Hex(*buffer) : "no buffer";
}

void BlobFixture::SetGlobal(const char* name, std::shared_ptr<TBinaryData> buffer) {
    script::BlobBufferStandIn::Push(L, std::move(buffer));
    lua_setglobal(L, name);
}

}  // namespace scriptlib_test
