// Blob to table. Every length comes from outside bytes, so each one is checked against
// the unread bytes before anything is allocated or copied; a short blob fails with the
// byte buffer's own read errors. A nested table that runs out of bytes before its end
// marker ends inside its pair and fails the same way; only the top level may end with
// the data.
#include <cstring>

#include "script/lib/BlobBufferGlue.h"
#include "script/lib/LuaSerializeHelper.h"

namespace script {
namespace {

using serialize::ByteArrayPtr;
using serialize::TBinaryData;

class BlobDecoder {
public:
    BlobDecoder(lua_State* L, TBinaryData& in) : L(L), in(in) {}

    void decodeTable(int depth) {
        if (depth > blob::maxNestingDepth) throw BlobError("Lua序列化, 表嵌套超过1000层");
        if (!lua_checkstack(L, 4)) throw BlobError("Lua序列化, Lua栈空间不足");
        lua_newtable(L);
        const bool nested = depth > 0;
        for (;;) {
            if (!nested && in.Size() == 0) break;
            const uint8_t header = in.ReadByte();  // a nested table without its marker fails here
            if (header == blob::tblEnd) break;
            const int valueKind = blob::HeaderValueKind(header);
            if (valueKind > static_cast<int>(LuakvType::Table)) throw BlobError("Lua序列化, 未支持的类型");
            if (blob::HeaderKeyKind(header) == blob::keyKindInteger) {
                lua_pushnumber(L, readInteger(blob::HeaderKeyLenType(header)));
            } else {
                pushText(blob::HeaderKeyLenType(header));
            }
            pushValue(static_cast<LuakvType>(valueKind), blob::HeaderValueLenType(header), depth);
            lua_rawset(L, -3);  // a new table has no metatable: the same as lua_settable
        }
    }

private:
    // The unread bytes, kept alive by our own reference to the array so that a position
    // handler that makes the buffer grow cannot pull them away while we copy.
    const uint8_t* unread() {
        if (array != in.Buff()) array = in.Buff();
        return array->data() + in.ReadPos();
    }

    // L 0 to 2: L + 1 bytes read unsigned; L 3: a signed int32.
    double readInteger(int lenType) {
        uint8_t bytes[4] = {0, 0, 0, 0};
        in.ReadUnsafeBuff(bytes, 0, lenType + 1);
        const uint32_t bits = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24;
        return lenType == 3 ? static_cast<double>(static_cast<int32_t>(bits)) : static_cast<double>(bits);
    }

    void pushText(int lenType) {
        const uint8_t* bytes = unread();
        if (lenType < 3) {
            const int32_t count = lenType + 1;
            in.Read(nullptr, 0, count);  // checks first, then consumes
            lua_pushlstring(L, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
            return;
        }
        const auto* terminator = static_cast<const uint8_t*>(std::memchr(bytes, 0, static_cast<size_t>(in.Size())));
        if (!terminator) {
            // As a byte-wise read up to the terminator would: everything is consumed, then
            // the read past the end fails.
            in.Read(nullptr, 0, in.Size());
            in.ReadByte();
        }
        const auto count = static_cast<int32_t>(terminator - bytes);
        in.Read(nullptr, 0, count + 1);
        lua_pushlstring(L, reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    }

    void pushBytes(int lenType) {
        // readInteger gives an int32 value here (signed for L 3, at most 2^24 - 1 below).
        const auto size = static_cast<int32_t>(readInteger(lenType));
        const uint8_t* bytes = unread();
        in.Read(nullptr, 0, size);  // a negative or too large count fails here, before allocating
        auto data = std::make_shared<TBinaryData>(size);
        data->WriteUnsafeBuffWithoutNotify(bytes, 0, size);
        const BlobBufferGlue& glue = GetBlobBufferGlue();
        if (!glue.push) throw BlobError("Lua序列化, TBinaryData未接入Lua");
        glue.push(L, std::move(data));
    }

    void pushValue(LuakvType kind, int lenType, int depth) {
        switch (kind) {
            case LuakvType::String: pushText(lenType); break;
            case LuakvType::Integer: lua_pushnumber(L, readInteger(lenType)); break;
            case LuakvType::Number: lua_pushnumber(L, in.ReadDouble()); break;
            case LuakvType::Boolean: lua_pushboolean(L, lenType != 0); break;
            case LuakvType::Array: pushBytes(lenType); break;
            case LuakvType::Table: decodeTable(depth + 1); break;
            case LuakvType::Null: break;
        }
    }

    lua_State* L;
    TBinaryData& in;
    ByteArrayPtr array;
};

}  // namespace

void LuaSerializeHelper::Decode(lua_State* L, TBinaryData& in) {
    const int top = lua_gettop(L);
    const int32_t start = in.ReadPos();
    try {
        BlobDecoder(L, in).decodeTable(0);
    } catch (const std::exception&) {
        lua_settop(L, top);
        if (in.ReadPos() != start && start <= in.WritePos()) in.ReadPos(start);
        throw;
    }
}

}  // namespace script
