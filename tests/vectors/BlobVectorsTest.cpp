// Independent byte vectors for table blobs: every value kind and length type, key kinds,
// nesting and the end marker, the key filter, the argument forms and their exact error
// texts, and decoders fed hostile bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptLibFixture.h"
#include "VectorBytes.h"
#include "script/lib/LuaSerialize.h"

namespace {

using vectors::Norm;

// A Lua expression for the bytes of a hex vector.
std::string luaBytes(const std::string& hex) {
    const auto bytes = vectors::Bytes(hex);
    if (bytes.empty()) return "\"\"";
    std::string out = "string.char(";
    for (size_t i = 0; i < bytes.size(); ++i) out += (i ? "," : "") + std::to_string(bytes[i]);
    return out + ")";
}

class BlobVectors : public vectors::ScriptLibFixture {
protected:
    std::string Blob(const std::string& tableExpression) {
        return Run("return table.toblob(" + tableExpression + ")");
    }
    std::string Load(const std::string& hex) { return Run("return table.loadblob(" + luaBytes(hex) + ")"); }
};

TEST_F(BlobVectors, EachValueKindAndLengthTypeEncodesAsThese) {
    struct Case {
        const char* table;
        const char* blob;
    };
    const std::vector<Case> cases = {
        {"{}", ""},
        {"{[1] = 'ab'}", "41 01 61 62"},  // the listed example
        // integers: L + 1 bytes hold the value seen as unsigned 32 bits
        {"{[1] = 0}", "03 01 00"},
        {"{[1] = 255}", "03 01 FF"},
        {"{[1] = 256}", "43 01 00 01"},
        {"{[1] = 65535}", "43 01 FF FF"},
        {"{[1] = 65536}", "83 01 00 00 01"},
        {"{[1] = 16777215}", "83 01 FF FF FF"},
        {"{[1] = 16777216}", "C3 01 00 00 00 01"},
        {"{[1] = -1}", "C3 01 FF FF FF FF"},
        {"{[1] = 2147483647}", "C3 01 FF FF FF 7F"},
        {"{[1] = -2147483648}", "C3 01 00 00 00 80"},
        {"{[1] = -0.0}", "03 01 00"},  // converts to int32 0 and back to the same number
        // numbers: length type 3, 8 bytes binary64
        {"{[1] = 0.5}", "C5 01 00 00 00 00 00 00 E0 3F"},
        {"{[1] = 2^31}", "C5 01 00 00 00 00 00 00 E0 41"},
        {"{[1] = -2^31 - 1}", "C5 01 00 00 20 00 00 00 E0 C1"},
        {"{[1] = 1/0}", "C5 01 00 00 00 00 00 00 F0 7F"},
        {"{[1] = -1/0}", "C5 01 00 00 00 00 00 00 F0 FF"},
        // booleans: the length type is the value, no payload
        {"{[1] = true}", "47 01"},
        {"{[1] = false}", "07 01"},
        // texts: 1 to 3 bytes bare (L = count - 1), others zero-terminated (L = 3)
        {"{[1] = ''}", "C1 01 00"},
        {"{[1] = 'a'}", "01 01 61"},
        {"{[1] = 'abc'}", "81 01 61 62 63"},
        {"{[1] = 'abcd'}", "C1 01 61 62 63 64 00"},
        {"{[1] = '\\228\\184\\173'}", "81 01 E4 B8 AD"},  // 中 in UTF-8: 3 bytes
        // text keys
        {"{a = 1}", "02 61 01"},
        {"{ab = 1}", "12 61 62 01"},
        {"{abcd = 1}", "32 61 62 63 64 00 01"},
        {"{[''] = true}", "76 00"},
        // key integers take their own length type
        {"{[300] = 1}", "13 2C 01 01"},
        {"{[-1] = 1}", "33 FF FF FF FF 01"},
        {"{[70000] = 'x'}", "21 70 11 01 78"},
        // nested tables: length type 0, their pairs, then 74
        {"{a = {}}", "0A 61 4A"},
        {"{[1] = {[1] = true}}", "0B 01 47 01 4A"},
        {"{[1] = {[1] = {}}}", "0B 01 0B 01 4A 4A"},
        // pairs the format cannot hold disappear
        {"{f = print}", ""},
        {"{[{}] = 1}", ""},
        {"{[true] = 1}", ""},
        {"{co = coroutine.create(print)}", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Blob(c.table), "blob:" + Norm(c.blob)) << c.table;
    }
}

TEST_F(BlobVectors, TwoPairsInEitherOrder) {
    const std::string blob = Blob("{true, false}");
    EXPECT_TRUE(blob == "blob:47 01 07 02" || blob == "blob:07 02 47 01") << blob;
    EXPECT_EQ(Run("return table.loadblob(table.toblob({true, false}))"), "{[1]=true,[2]=false}");
}

TEST_F(BlobVectors, ByteBufferValuesCarryTheirUnreadBytes) {
    auto buffer = std::make_shared<serialize::TBinaryData>(-1);
    buffer->Write(vectors::Array("FF 01 02 03"));
    buffer->ReadPos(1);
    SetBuffer("b", buffer);
    EXPECT_EQ(Blob("{[1] = b}"), "blob:09 01 03 01 02 03");
    EXPECT_EQ(buffer->ReadPos(), 1);
    auto big = std::make_shared<serialize::TBinaryData>(-1);
    big->Fill(0xEE, 256);
    SetBuffer("big", big);
    const std::string blob = Blob("{[1] = big}");
    EXPECT_EQ(blob.substr(0, 20), "blob:49 01 00 01 EE ");  // count 256 in two bytes
    SetBuffer("empty", std::make_shared<serialize::TBinaryData>(-1));
    EXPECT_EQ(Blob("{[1] = empty}"), "blob:09 01 00");
    // Decoded: a new TBinaryData holding exactly the bytes, read position 0.
    const std::string decoded = Run("local t = table.loadblob(" + luaBytes("09 01 03 01 02 03") + ") return t[1]");
    EXPECT_EQ(decoded, "blob:01 02 03");
}

TEST_F(BlobVectors, DecodingTheseBytesGivesTheseTables) {
    struct Case {
        const char* blob;
        const char* table;
    };
    const std::vector<Case> cases = {
        {"", "{}"},
        {"41 01 61 62", "{[1]=\"ab\"}"},
        {"47 01 07 02", "{[1]=true,[2]=false}"},
        {"43 01 FF FF", "{[1]=65535}"},           // L 0 to 2 read unsigned
        {"83 01 FF FF FF", "{[1]=16777215}"},
        {"C3 01 FF FF FF FF", "{[1]=-1}"},        // L 3 read signed
        {"33 FF FF FF FF 07", "{[-1]=7}"},
        {"C5 01 00 00 00 00 00 00 E0 3F", "{[1]=0.5}"},
        {"C1 01 61 62 63 64 00", "{[1]=\"abcd\"}"},
        {"C1 01 00", "{[1]=\"\"}"},
        {"32 61 62 63 64 00 01", "{[\"abcd\"]=1}"},
        {"0A 61 4A", "{[\"a\"]={}}"},
        {"0B 01 0B 01 47 01 4A 4A", "{[1]={[1]={[1]=true}}}"},
        {"03 01 05 4A 03 02 06", "{[1]=5}"},      // a top-level end marker stops the read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.blob), c.table) << c.blob;
    }
}

TEST_F(BlobVectors, RoundTripsKeepEveryKind) {
    const char* table = "{1, -1, 0.25, 2^40, -2^31, 'x', '', 'longer text', true, false, "
                        "k = {n = {m = 'deep'}}, [16777216] = 3, ['\\228\\184\\173'] = 'z'}";
    EXPECT_EQ(Run(std::string("return table.loadblob(table.toblob(") + table + "))"), Run(std::string("return ") + table));
}

TEST_F(BlobVectors, TheFilterLeavesOutItsKeyAtEveryDepth) {
    EXPECT_EQ(Blob("{a = 1, b = {a = 2, c = 3}}, nil, 'a'"), "blob:0A 62 02 63 03 4A");
    EXPECT_EQ(Blob("{a = 1}, true, 'a'"), "blob:");  // with three arguments the second is not consulted
    EXPECT_EQ(Blob("{[1] = 1}, nil, '1'"), "blob:03 01 01");  // integer keys are never filtered
}

TEST_F(BlobVectors, TheSharedBufferAndTheNewBufferFlag) {
    EXPECT_EQ(Run("local a = table.toblob({[1] = 1}) local b = table.toblob({[1] = 2}) return rawequal(a, b), a"),
              "true, blob:03 01 02");
    EXPECT_EQ(Run("local a = table.toblob({[1] = 1}, true) local b = table.toblob({[1] = 2}) return rawequal(a, b), a, b"),
              "false, blob:03 01 01, blob:03 01 02");
    EXPECT_EQ(Run("local a = table.toblob({[1] = 1}, false) return rawequal(a, table.toblob({}))"), "true");
    // The shared buffer is emptied by every toblob, also one that asks for a new buffer.
    EXPECT_EQ(Run("local a = table.toblob({[1] = 1}) table.toblob({[1] = 2}, true) return a"), "blob:");
    // loadblob of a buffer consumes it; of a string, goes through the shared buffer.
    auto buffer = std::make_shared<serialize::TBinaryData>(-1);
    buffer->Write(vectors::Array("03 01 05 4A 03 02 06"));
    SetBuffer("b", buffer);
    EXPECT_EQ(Run("return table.loadblob(b)"), "{[1]=5}");
    EXPECT_EQ(vectors::Unread(*buffer), "03 02 06");  // bytes after a top-level end marker stay unread
    EXPECT_EQ(Run("return table.loadblob(b)"), "{[2]=6}");
    EXPECT_FALSE(buffer->IsEmpty());
    EXPECT_EQ(Run("local a = table.toblob({[1] = 1}) table.loadblob('\\3\\1\\9') return a"), "blob:");
}

TEST_F(BlobVectors, WhatTheFormatCannotCarryIsRefusedNotGarbled) {
    // A table reached twice is written twice; a table inside itself would never end.
    const std::string twice = Blob("(function() local s = {} return {[1] = s, [2] = s} end)()");
    EXPECT_TRUE(twice == "blob:0B 01 4A 0B 02 4A" || twice == "blob:0B 02 4A 0B 01 4A") << twice;
    EXPECT_EQ(Run("local t = {} t[1] = t return table.toblob(t)").rfind("error: lua_TblSaveToBlob: ", 0), 0u);
    // Number keys beyond int32 and zero bytes inside zero-terminated texts have no form.
    EXPECT_EQ(Run("return table.toblob({[0.5] = 1})").rfind("error: lua_TblSaveToBlob: ", 0), 0u);
    EXPECT_EQ(Run("return table.toblob({[2^31] = 1})").rfind("error: lua_TblSaveToBlob: ", 0), 0u);
    EXPECT_EQ(Run("return table.toblob({'ab\\0cd'})").rfind("error: lua_TblSaveToBlob: ", 0), 0u);
    EXPECT_EQ(Blob("{'a\\0b'}"), "blob:81 01 61 00 62");  // a bare text keeps any byte
    // A refused table leaves the shared buffer empty, not half-written.
    EXPECT_EQ(Run("local a = table.toblob({[1] = 1}) pcall(table.toblob, {[1] = 2, [0.5] = 3}) return a"), "blob:");
}

TEST_F(BlobVectors, CreateMakesAnEmptyTable) {
    EXPECT_EQ(Run("local t = table.create(4, 4) return type(t), next(t)"), "table, nil");
}

TEST_F(BlobVectors, TheErrorTexts) {
    struct Case {
        const char* code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"table.toblob()", "lua_TblSaveToBlob: 参数个数错误."},
        {"table.toblob({}, nil, nil, nil)", "lua_TblSaveToBlob: 参数个数错误."},
        {"table.toblob(5)", "lua_TblSaveToBlob: 参数不正确."},
        {"table.toblob('x', true)", "lua_TblSaveToBlob: 参数不正确."},
        {"table.loadblob()", "lua_tbl_load_from_blob_in_lua: 参数个数错误."},
        {"table.loadblob(true)", "lua_tbl_load_from_blob_in_lua：参数错误."},
        {"table.loadblob({})", "lua_tbl_load_from_blob_in_lua：参数错误."},
        {"table.loadblob(io.stdout)", "lua_tbl_load_from_blob_in_lua：参数错误."},  // a userdata but no buffer
        {"table.create(1)", "lua_Createtable: 参数个数错误."},
        {"table.create()", "lua_Createtable: 参数个数错误."},
        {"table.loadblob('\\13\\1')", "Lua序列化, 未支持的类型"},  // value kind 6
        {"table.loadblob('\\15\\1')", "Lua序列化, 未支持的类型"},  // value kind 7
        {"table.loadblob('\\11\\1\\15\\1\\74')", "Lua序列化, 未支持的类型"},  // inside a nested table
        {"table.loadblob('\\65\\1\\97')", "Buffer Error:"},  // ends inside a pair
        {"table.loadblob('\\193\\1abc')", "Buffer Error:"},  // L 3 text without its zero
        {"table.loadblob('\\3')", "Buffer Error:"},
        // A nested table's end marker belongs to its pair: without it the pair ends early.
        {"table.loadblob('\\11\\1\\3\\1\\5')", "Buffer Error: ReadByte: readPos great than writePos"},
        {"table.loadblob('\\195\\1\\255\\255')", "Buffer Error:"},
    };
    for (const auto& c : cases) {
        const std::string result = Run(std::string("return ") + c.code);
        EXPECT_EQ(result.rfind(std::string("error: ") + c.message, 0), 0u) << c.code << " -> " << result;
    }
    // A failed toblob of a host object that is no buffer is an error, not a dropped pair.
    EXPECT_EQ(Run("return table.toblob({io.stdout})").rfind("error: ", 0), 0u);
}

TEST_F(BlobVectors, HostileBlobsFailCleanlyWithoutHugeAllocations) {
    // Byte-buffer counts of up to 4 bytes, far beyond the data; negative texts of length.
    const char* hostile[] = {
        "C9 01 FF FF FF 7F 01 02",  // a 2 GiB byte buffer claimed
        "C9 01 FF FF FF FF 01",     // count with the high bit set
        "89 01 FF FF FF",           // 16 MiB claimed
        "49 01 FF FF",
        "C1 01 61 62",              // zero-terminated text without its zero
        "31 FF FF FF",              // a 4-byte key cut short
    };
    for (const char* blob : hostile) {
        const std::string result = Load(blob);
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << blob << " -> " << result;
    }
    // Every truncation of a blob with every kind fails with an error or decodes a prefix of it.
    const std::string whole = "03 01 05 C1 02 61 62 63 64 00 C5 03 00 00 00 00 00 00 E0 3F 47 04 0B 05 09 01 02 AA BB 4A";
    EXPECT_EQ(Load(whole).rfind("{[1]=5,[2]=\"abcd\",[3]=0.5,[4]=true,[5]={[1]=userdata", 0), 0u) << Load(whole);
    const auto bytes = vectors::Bytes(whole);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::string result = Load(vectors::Hex(bytes.data(), cut));
        EXPECT_TRUE(result.rfind("error: ", 0) == 0 || result.rfind("{", 0) == 0) << cut << " -> " << result;
    }
    // Tables nested far deeper than any script makes: an error, not a stack overflow.
    std::string deep;
    for (int i = 0; i < 200000; ++i) deep += "\\11\\1";
    const std::string result = Run("return table.loadblob('" + deep + "')");
    EXPECT_EQ(result.rfind("error: ", 0), 0u) << result.substr(0, 80);
    const std::string deepEncode = Run(
        "local t = {} local c = t for i = 1, 200000 do c[1] = {} c = c[1] end return table.toblob(t)");
    EXPECT_EQ(deepEncode.rfind("error: ", 0), 0u) << deepEncode.substr(0, 80);
}

}  // namespace
