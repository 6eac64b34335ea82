// table.toblob / table.loadblob / table.create through Lua: round trips, the shared
// buffer, consumption of the source, and every refusal.
#include "BlobFixture.h"
#include "script/lib/BlobBufferStandIn.h"
#include "script/lib/LuaSerialize.h"

namespace scriptlib_test {
namespace {

using serialize::TBinaryData;

class LuaSerializeTest : public BlobFixture {};

TEST_F(LuaSerializeTest, RoundTripsEveryKind) {
    EXPECT_EQ(Run(R"(
        local t = {
            1, 2, 255, 256, 65535, 65536, 16777215, 16777216, -1, -2^31, 2^31 - 1, 2^31, 0.25, -1e300,
            1/0, -1/0, 0/0, true, false, '', 'a', 'ab', 'abc', 'abcd', 'a\0', '\0\0\0',
            '\255\254 not utf-8', string.rep('long ', 1000), 'Lua序列化', '\1\1\1\1\128\129\1\255\1\1\127\128',
            [-7] = 'negative key', [70000] = 'wide key', [2^31 - 1] = 'max key', [-2^31] = 'min key',
            nested = {deeper = {deepest = {1, 2, 3}}, empty = {}},
            ['键'] = '值',
        }
        local back = table.loadblob(table.toblob(t))
        return same(t, back), back ~= t
    )"), "true, true");
}

// Pairs are encoded through one pair of records per table: a nested table right after a
// value whose header carries a length (a wide integer, a long text, a double) must not
// inherit that length. The array part keeps these pairs in this order.
TEST_F(LuaSerializeTest, ANestedTableAfterALengthCarryingValueRoundTrips) {
    EXPECT_EQ(Run(R"(
        local t = {70000, {1}, 'abcd', {}, 0.5, {x = true}, 2^31 - 1, {deeper = {70000, {}}}}
        return same(t, table.loadblob(table.toblob(t)))
    )"), "true");
}

TEST_F(LuaSerializeTest, RoundTripsByteBuffersAsNewBuffers) {
    SetGlobal("data", Bytes(std::string("\x00\x01\xFFzz", 5)));
    Push("local back = table.loadblob(table.toblob({payload = data})); return back.payload");
    auto back = script::BlobBufferStandIn::Read(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Hex(*back), "00 01 FF 7A 7A");
    EXPECT_EQ(back->ReadPos(), 0);
    EXPECT_EQ(back->WritePos(), 5);
    EXPECT_EQ(back->Capacity(), 5);
}

TEST_F(LuaSerializeTest, SharedBufferIsReusedAndEmptiedByEveryCall) {
    EXPECT_EQ(Run(R"(
        first = table.toblob({[1] = 'first'})
        second = table.toblob({[1] = 2})
        return rawequal(first, second)
    )"), "true");
    auto shared = script::LuaSerialize::binDataBuff();
    EXPECT_EQ(BufferOf("return second"), shared);
    EXPECT_EQ(Hex(*shared), "03 01 02");

    // A new buffer when asked for one; the shared buffer is still emptied.
    auto own = BufferOf("return table.toblob({[1] = 3}, true)");
    EXPECT_NE(own, shared);
    EXPECT_EQ(Hex(*own), "03 01 03");
    EXPECT_EQ(own->Capacity(), 10240);
    EXPECT_EQ(shared->Size(), 0);
    EXPECT_EQ(BufferOf("return table.toblob({[1] = 4}, false)"), shared);

    // loadblob of a string goes through the shared buffer too.
    EXPECT_EQ(Run("table.toblob({[1] = 5}); return table.loadblob('\\3\\1\\9')[1]"), "9");
    EXPECT_EQ(shared->Size(), 0);
}

TEST_F(LuaSerializeTest, LoadblobConsumesTheBufferUpToTheEnd) {
    auto data = Bytes("\x03\x01\x02\x41\x02xy");
    SetGlobal("data", data);
    EXPECT_EQ(Run("local t = table.loadblob(data); return t[1], t[2]"), "2, xy");
    EXPECT_EQ(data->Size(), 0);
    EXPECT_EQ(Run("return next(table.loadblob(data))"), "nil");  // an empty blob is an empty table

    // A top-level end marker stops the read; what follows stays unread.
    auto marked = Bytes("\x03\x01\x02JJ\x03");
    SetGlobal("marked", marked);
    EXPECT_EQ(Run("return table.loadblob(marked)[1]"), "2");
    EXPECT_EQ(marked->ReadPos(), 4);
}

TEST_F(LuaSerializeTest, BadCallsRaiseTheirMessages) {
    const struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"table.toblob()", "lua_TblSaveToBlob: 参数个数错误."},
        {"table.toblob({}, 1, 2, 3)", "lua_TblSaveToBlob: 参数个数错误."},
        {"table.toblob('x')", "lua_TblSaveToBlob: 参数不正确."},
        {"table.loadblob()", "lua_tbl_load_from_blob_in_lua: 参数个数错误."},
        {"table.loadblob(12)", "lua_tbl_load_from_blob_in_lua：参数错误."},
        {"table.loadblob({})", "lua_tbl_load_from_blob_in_lua：参数错误."},
        {"table.loadblob(io.stdout)", "lua_tbl_load_from_blob_in_lua：参数错误."},
        {"table.create(1)", "lua_Createtable: 参数个数错误."},
        // what the format cannot carry faithfully is refused, not altered
        {"table.toblob({[1.5] = 1})", "lua_TblSaveToBlob: 数字键不是int32整数: 1.5"},
        {"table.toblob({[2^31] = 1})", "lua_TblSaveToBlob: 数字键不是int32整数: 2147483648"},
        {"table.toblob({k = 'ab\\0cd'})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        {"table.toblob({['ab\\0cd'] = 1})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        // the zero byte in every part of the scan: a whole word, the tail, the last byte, a long text
        {"table.toblob({k = '\\0bcdefghij'})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        {"table.toblob({k = 'abcdefg\\0'})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        {"table.toblob({k = 'abcdefgh\\0'})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        {"table.toblob({k = string.rep('x', 62) .. '\\0'})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        {"table.toblob({k = string.rep('x', 63) .. '\\0'})", "lua_TblSaveToBlob: 4字节以上的文本不能含有零字节."},
        {"table.toblob({[1] = io.stdout})", "lua_TblSaveToBlob: 值不是TBinaryData."},
        {"local t = {}; t.again = {t}; table.toblob(t)", "lua_TblSaveToBlob: 表含有循环引用."},
        {"local t = {}; for i = 1, 1001 do t = {t} end; table.toblob(t)", "lua_TblSaveToBlob: 表嵌套超过1000层."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.code), std::string("error: ") + c.error) << c.code;
        EXPECT_EQ(lua_gettop(L), 0);
    }
    EXPECT_EQ(script::LuaSerialize::binDataBuff()->Size(), 0);  // no half-written blob left
    EXPECT_EQ(Run("local t = {}; for i = 1, 1000 do t = {t} end; "
                  "local back = table.loadblob(table.toblob(t)); return same(t, back)"),
              "true");
}

TEST_F(LuaSerializeTest, DamagedBlobsFailWithoutATable) {
    const std::string readError = "Buffer Error: Read: readPos + readSize great than writePos";
    const std::string unsafeError = "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos";
    const std::string byteError = "Buffer Error: ReadByte: readPos great than writePos";
    const struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"\x0C\x01", "Lua序列化, 未支持的类型"},         // value kind 6
        {"\x03\x01\x01\x0E\x02", "Lua序列化, 未支持的类型"},  // kind 7 after a good pair
        {"\x03", unsafeError},                             // integer key missing
        {"\x05\x01\x00\x00", unsafeError},                 // a number needs 8 bytes
        {"\x41\x01\x61", readError},                       // 2-byte text, 1 byte left
        {std::string("\xC1\x01" "abcd", 6), byteError},    // zero-terminated text without its zero
        {"\x32x", byteError},                              // the same for a key
        {"\x0B\x01", byteError},                           // nested table without its end marker
        {"\x0B\x01\x03\x02\x03", byteError},               // ... after a complete inner pair
        {"\xC9\x01\xFF\xFF\xFF\x7F", readError},           // a 2 GiB byte buffer that is not there
        {"\x09\x01\x05xy", readError},
        {"\xC9\x01\xFF\xFF\xFF\xFF", "Buffer Error: Read: readSize less than 0"},
    };
    for (const auto& c : cases) {
        auto data = Bytes("\x7F" + c.bytes);
        data->ReadByte();  // a byte before the blob, already read, so the start is not 0
        SetGlobal("data", data);
        EXPECT_EQ(Run("return table.loadblob(data)"), "error: " + c.error) << Hex(*Bytes(c.bytes));
        EXPECT_EQ(data->ReadPos(), 1) << "the read position goes back to the blob's start";
        EXPECT_EQ(lua_gettop(L), 0);
    }
    EXPECT_EQ(Run("return pcall(table.loadblob, string.rep('\\11\\1', 1001) .. string.rep('J', 1001))"),
              "false, Lua序列化, 表嵌套超过1000层");
}

TEST_F(LuaSerializeTest, CreateMakesAnEmptyTable) {
    EXPECT_EQ(Run("local t = table.create(8, 4); t[1] = 'x'; return type(t), #t, next(t)"), "table, 1, 1, x");
    EXPECT_EQ(Run("return next(table.create(-5, -1))"), "nil");
    EXPECT_EQ(Run("return (pcall(table.create, 'x', 1))"), "false");
}

}  // namespace
}  // namespace scriptlib_test
