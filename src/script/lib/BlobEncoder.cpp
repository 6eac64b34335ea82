// Table to blob. Where the format has no faithful form for a key or value the encoder
// refuses the table with an error instead of writing something that decodes
// differently:
// - a number key that is not an int32 (the header's key kind has room for text and
//   integer keys only);
// - a text of 4 bytes or more holding a zero byte (such texts are zero-terminated);
//   shorter texts carry their length and keep any byte;
// - a table that contains itself, or nesting deeper than blob::maxNestingDepth.
// Text bytes are written as they are: valid UTF-8 is the UTF-8 form, and bytes that are
// not valid UTF-8 come back unchanged instead of being replaced.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "script/lib/BlobBufferGlue.h"
#include "script/lib/LuaSerializeHelper.h"

namespace script {
namespace {

using serialize::TBinaryData;

bool isInt32(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0 && static_cast<double>(static_cast<int32_t>(value)) == value;
}

void classifyNumber(double value, ValInfo& info) {
    if (isInt32(value)) {  // -0 is written as the integer 0
        info.type = static_cast<int32_t>(LuakvType::Integer);
        info.iVal = static_cast<int32_t>(value);
        info.lenType = blob::IntegerLenType(info.iVal);
    } else {
        info.type = static_cast<int32_t>(LuakvType::Number);
        info.dbVal = value;
        info.lenType = 3;
    }
}

// Most keys and texts are a few words long, where a word at a time beats memchr's set-up.
bool containsZeroByte(const char* bytes, size_t length) {
    if (length >= 64) return std::memchr(bytes, 0, length) != nullptr;
    constexpr uint64_t ones = 0x0101010101010101u;
    constexpr uint64_t highs = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if ((word - ones) & ~word & highs) return true;
    }
    for (; i < length; ++i)
        if (bytes[i] == 0) return true;
    return false;
}

void classifyText(lua_State* L, int index, ValInfo& info) {
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max() - 1)) {
        throw BlobError("lua_TblSaveToBlob: 文本过长.");
    }
    info.type = static_cast<int32_t>(LuakvType::String);
    info.strBytes = std::string_view(bytes, length);
    info.lenType = blob::TextLenType(length);
    if (info.lenType == 3 && containsZeroByte(bytes, length)) {
        throw BlobError("lua_TblSaveToBlob: 4字节以上的文本不能含有零字节.");
    }
}

class BlobEncoder {
public:
    BlobEncoder(lua_State* L, TBinaryData& out, std::optional<std::string_view> filter)
        : L(L), out(out), filter(filter) {}

    void encodeTable(int index) {
        const void* identity = lua_topointer(L, index);
        for (const void* ancestor : ancestors) {
            if (ancestor == identity) throw BlobError("lua_TblSaveToBlob: 表含有循环引用.");
        }
        if (static_cast<int>(ancestors.size()) > blob::maxNestingDepth) {
            throw BlobError("lua_TblSaveToBlob: 表嵌套超过1000层.");
        }
        if (!lua_checkstack(L, 3)) throw BlobError("lua_TblSaveToBlob: Lua栈空间不足.");
        ancestors.push_back(identity);
        // One pair of records for the whole table: classifying sets the type and length
        // field of every kind, and the other fields are read only by the kind that sets
        // them, so a record needs no clearing between pairs (clearing two per pair cost more
        // than writing the pair).
        ValInfo key;
        ValInfo value;
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            if (classifyKey(-2, key) && classifyValue(-1, value)) writePair(key, value);
            lua_pop(L, 1);
        }
        ancestors.pop_back();
    }

private:
    bool classifyKey(int index, ValInfo& info) {
        switch (lua_type(L, index)) {
            case LUA_TNUMBER: {
                const double number = lua_tonumber(L, index);
                if (!isInt32(number)) {
                    char message[96];
                    std::snprintf(message, sizeof message, "lua_TblSaveToBlob: 数字键不是int32整数: %.17g", number);
                    throw BlobError(message);
                }
                classifyNumber(number, info);
                return true;
            }
            case LUA_TSTRING:
                classifyText(L, index, info);
                return !(filter && info.strBytes == *filter);
            default:
                return false;  // boolean, table, function and other keys are left out
        }
    }

    bool classifyValue(int index, ValInfo& info) {
        switch (lua_type(L, index)) {
            case LUA_TBOOLEAN:
                info.type = static_cast<int32_t>(LuakvType::Boolean);
                info.lenType = lua_toboolean(L, index) ? 1 : 0;
                return true;
            case LUA_TNUMBER: classifyNumber(lua_tonumber(L, index), info); return true;
            case LUA_TSTRING: classifyText(L, index, info); return true;
            case LUA_TTABLE:
                info.type = static_cast<int32_t>(LuakvType::Table);
                info.lenType = 0;  // a nested table's header carries no length
                info.tblIdx = lua_gettop(L) + 1 + index;  // absolute: index is negative here
                info.tblFilter = filter;
                return true;
            case LUA_TUSERDATA: {
                const BlobBufferGlue& glue = GetBlobBufferGlue();
                info.tempData = glue.read ? glue.read(L, index) : nullptr;
                if (!info.tempData) throw BlobError("lua_TblSaveToBlob: 值不是TBinaryData.");
                info.type = static_cast<int32_t>(LuakvType::Array);
                info.lenType = blob::IntegerLenType(info.tempData->Size());
                return true;
            }
            default:
                return false;  // functions, light userdata and threads are left out
        }
    }

    void writePair(const ValInfo& key, const ValInfo& value) {
        const int keyKind = key.type == static_cast<int32_t>(LuakvType::Integer) ? blob::keyKindInteger : blob::keyKindText;
        out.WriteByte(blob::MakeHeader(keyKind, static_cast<LuakvType>(value.type), key.lenType, value.lenType));
        writePayload(key);
        writePayload(value);
    }

    void writePayload(const ValInfo& info) {
        switch (static_cast<LuakvType>(info.type)) {
            case LuakvType::String:
                // A Lua string always has a zero byte after its last one: a terminated text
                // is written with it in one copy.
                out.WriteUnsafeBuff(info.strBytes.data(), 0,
                                    static_cast<int32_t>(info.strBytes.size()) + (info.lenType == 3 ? 1 : 0));
                break;
            case LuakvType::Integer: out.WriteBytes(info.iVal, info.lenType + 1); break;
            case LuakvType::Number: out.WriteDouble(info.dbVal); break;
            case LuakvType::Boolean: break;
            case LuakvType::Array: {
                const TBinaryData& data = *info.tempData;
                const int32_t count = data.Size();
                out.WriteBytes(count, info.lenType + 1);
                // Positions are taken after the count is written, which may have moved
                // the bytes when data is out itself; Write() copies safely in that case.
                out.Write(data.Buff(), data.ReadPos(), count);
                break;
            }
            case LuakvType::Table:
                encodeTable(info.tblIdx);
                out.WriteByte(blob::tblEnd);
                break;
            case LuakvType::Null: break;
        }
    }

    lua_State* L;
    TBinaryData& out;
    std::optional<std::string_view> filter;
    std::vector<const void*> ancestors;
};

}  // namespace

void LuaSerializeHelper::Encode(lua_State* L, int tableIndex, TBinaryData& out,
                                std::optional<std::string_view> filter) {
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) tableIndex = lua_gettop(L) + 1 + tableIndex;
    const int top = lua_gettop(L);
    try {
        BlobEncoder(L, out, filter).encodeTable(tableIndex);
    } catch (const std::exception&) {
        lua_settop(L, top);
        throw;
    }
}

}  // namespace script
