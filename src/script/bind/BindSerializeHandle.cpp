// Handle on every serializer: one Lua function for all the host overloads.
//
//   v = ar:Handle(v)               the overload follows v: boolean -> bool, string -> text,
//                                  number -> int, NetStream -> nested stream, TBinaryData ->
//                                  byte buffer, table -> BaseVariant (streams only)
//   v = ar:Handle(v, kind)         kind: a NetVariant script code (INT8 ... DOUBLE, STRING,
//                                  RPCOP) or the class table TBinaryData or NetStream; with a
//                                  table v, an array of that element kind (STRING: char[]);
//                                  with a string v and UINT8, a byte[]
//   v = ar:Handle(v, count)        texts (strLen) and byte buffers (valCount)
//   v = ar:Handle(v, kind, count)  the fixed-count forms of the above
//
// Writers write v and return it; readers read and return the value, v being the target
// (nil, or a buffer or stream to refill). So one Lua Serialize(ar) serves both directions:
// `self.hp = ar:Handle(self.hp, NetVariant.INT32)`.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "script/bind/BindSerialize.h"
#include "script/bind/BindSerializeValues.h"
#include "serialize/message/NetSerializerIn.h"
#include "serialize/message/NetSerializerOut.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"

namespace script::serialize_bind {
namespace {

using namespace serialize;

enum class Kind { Bool, SByte, Byte, Short, UShort, Int, UInt, Long, ULong, Float, Double, Text, RpcOp, Buffer, Stream, Variant };

constexpr int valueIdx = 2;

struct Call {
    lua_State* L;
    const char* method;
    INetSerializerBase* ar;
    INetStreamSerializerBase* stream;  // null on the plain serializers
    bool reader;
    int countIdx;  // 0 when no count was given
};

std::optional<Kind> kindOfCode(lua_Number code) {
    constexpr lua_Number first = INT8, last = RPCOP;
    if (!(code >= first && code <= last) || std::floor(code) != code) return std::nullopt;  // NaN too
    switch (static_cast<int64_t>(code)) {
        case INT8: return Kind::SByte;
        case UINT8: return Kind::Byte;
        case INT16: return Kind::Short;
        case UINT16: return Kind::UShort;
        case INT32: return Kind::Int;
        case UINT32: return Kind::UInt;
        case INT64: return Kind::Long;
        case UINT64: return Kind::ULong;
        case FLOAT: return Kind::Float;
        case DOUBLE: return Kind::Double;
        case STRING: return Kind::Text;
        case RPCOP: return Kind::RpcOp;
        default: return std::nullopt;
    }
}

// A kind argument: a script code or a class table; nothing for anything else.
std::optional<Kind> kindAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNUMBER) return kindOfCode(lua_tonumber(L, idx));
    if (!lua_istable(L, idx)) return std::nullopt;
    const bridge::TypeInfo* type = bridge::registry::typeOfClassTable(L, idx);
    if (!type) return std::nullopt;
    if (type->isA(&bridge::typeInfoOf<NetStream>())) return Kind::Stream;
    if (type->isA(&bridge::typeInfoOf<TBinaryData>())) return Kind::Buffer;
    return std::nullopt;
}

std::optional<Kind> kindOfValue(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TBOOLEAN: return Kind::Bool;
        case LUA_TSTRING: return Kind::Text;
        case LUA_TNUMBER: return Kind::Int;
        case LUA_TTABLE: return Kind::Variant;
        case LUA_TUSERDATA:
            if (bridge::toObject<NetStream>(L, idx)) return Kind::Stream;
            if (bridge::toObject<TBinaryData>(L, idx)) return Kind::Buffer;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// --- scalars

template <class T>
T scalarFrom(lua_State* L, int idx, bool bareNumber) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!lua_isboolean(L, idx)) badArgument("a boolean", L, idx);
        return lua_toboolean(L, idx) != 0;
    } else if constexpr (std::is_same_v<T, float>) {
        return toFloat(L, idx);
    } else if constexpr (std::is_same_v<T, double>) {
        if (lua_type(L, idx) != LUA_TNUMBER) badArgument("a number", L, idx);
        return lua_tonumber(L, idx);
    } else {
        // A number without a kind is an int in its own range: another kind must be named.
        if (bareNumber) return toExact<int32_t>(L, idx);
        return toBits<T>(L, idx);
    }
}

template <class T>
void pushScalar(lua_State* L, T value) {
    if constexpr (std::is_same_v<T, bool>) lua_pushboolean(L, value);
    else if constexpr (std::is_same_v<T, int64_t>) pushInt64(L, value);
    else if constexpr (std::is_same_v<T, uint64_t>) pushUInt64(L, value);
    else lua_pushnumber(L, static_cast<lua_Number>(value));
}

// A writer's value must be given; a reader's target may be nil.
template <class T>
void scalar(const Call& c, bool bareNumber) {
    if (c.countIdx) invalidArguments(c.method);
    if (lua_isnil(c.L, valueIdx) && !c.reader) badArgument(std::string("a ") + (std::is_same_v<T, bool> ? "boolean" : "number"), c.L, valueIdx);
    T value = lua_isnil(c.L, valueIdx) ? T{} : scalarFrom<T>(c.L, valueIdx, bareNumber);
    c.ar->Handle(value);
    if (c.reader) pushScalar(c.L, value);
    else lua_pushvalue(c.L, valueIdx);
}

void rpcOp(const Call& c) {
    if (!c.stream || c.countIdx) invalidArguments(c.method);
    uint32_t op = lua_isnil(c.L, valueIdx) && c.reader ? 0 : toBits<uint32_t>(c.L, valueIdx);
    c.stream->HandleRpcOP(op);
    if (c.reader) lua_pushnumber(c.L, op);
    else lua_pushvalue(c.L, valueIdx);
}

// --- texts, char[] and byte[]

void text(const Call& c) {
    lua_State* L = c.L;
    const bool null = lua_isnil(L, valueIdx);
    if (!null && lua_type(L, valueIdx) != LUA_TSTRING) badArgument("a string", L, valueIdx);
    Text value = null ? Text() : toText(L, valueIdx);
    if (c.countIdx) {
        // A null text and an empty one both write strLen zero bytes.
        c.ar->Handle(value, toExact<int16_t>(L, c.countIdx));
    } else if (!null || c.reader) {
        c.ar->Handle(value);
    } else if (c.stream) {
        throw TypeError("Handle: a null text cannot be written");
    }  // a null text on a plain writer writes nothing
    if (c.reader) pushText(L, value);
    else lua_pushvalue(L, valueIdx);
}

void chars(const Call& c) {
    CharArray value = toCodeUnits(c.L, valueIdx);
    if (c.countIdx) c.ar->Handle(value, toExact<int16_t>(c.L, c.countIdx));
    else c.ar->Handle(value);
    if (c.reader) pushCodeUnits(c.L, value);
    else lua_pushvalue(c.L, valueIdx);
}

void bytes(const Call& c) {
    ByteArrayPtr value = bridge::Stack<Bytes>::get(c.L, valueIdx).array();
    if (c.countIdx) c.ar->Handle(value, toExact<int32_t>(c.L, c.countIdx));
    else c.ar->Handle(value);
    if (c.reader) bridge::push(c.L, Bytes::of(value));
    else lua_pushvalue(c.L, valueIdx);
}

// --- buffers and streams

template <class T>
std::shared_ptr<T> objectAt(const Call& c) {
    if (lua_isnil(c.L, valueIdx)) return nullptr;
    auto object = bridge::toShared<T>(c.L, valueIdx);
    if (!object) invalidArguments(c.method);
    return object;
}

void buffer(const Call& c) {
    auto value = objectAt<TBinaryData>(c);
    if (c.countIdx) c.ar->Handle(value, toExact<int32_t>(c.L, c.countIdx));
    else c.ar->Handle(value);
    if (c.reader) pushBuffer(c.L, value);
    else lua_pushvalue(c.L, valueIdx);
}

void nestedStream(const Call& c) {
    if (c.countIdx) invalidArguments(c.method);
    auto value = objectAt<NetStream>(c);
    c.ar->Handle(value);
    if (c.reader) pushBuffer(c.L, value);
    else lua_pushvalue(c.L, valueIdx);
}

// --- variants: {type = , lVal = , dbVal = , obj = }

BaseVariant variantFrom(lua_State* L, int idx) {
    BaseVariant v;
    lua_getfield(L, idx, "type");
    if (!lua_isnil(L, -1)) v.type = toExact<uint8_t>(L, -1);
    lua_getfield(L, idx, "lVal");
    if (!lua_isnil(L, -1)) v.lVal = toBits<int64_t>(L, -1);
    lua_getfield(L, idx, "dbVal");
    if (!lua_isnil(L, -1)) {
        if (lua_type(L, -1) != LUA_TNUMBER) badArgument("a number as dbVal", L, -1);
        v.dbVal = lua_tonumber(L, -1);
    }
    lua_getfield(L, idx, "obj");
    if (lua_type(L, -1) == LUA_TSTRING) {
        if (v.type == VT_POINTER) v.obj = bridge::Stack<Bytes>::get(L, -1).array();
        else if (v.type >= VT_STRING && v.type <= VT_UTF8) v.obj = toText(L, -1);
    } else if (!lua_isnil(L, -1)) {
        badArgument("a string as obj", L, -1);
    }
    lua_pop(L, 4);
    return v;
}

void pushVariantFields(lua_State* L, const BaseVariant& v) {
    lua_pushnumber(L, v.type);
    lua_setfield(L, -2, "type");
    pushInt64(L, v.lVal);
    lua_setfield(L, -2, "lVal");
    lua_pushnumber(L, v.dbVal);
    lua_setfield(L, -2, "dbVal");
    if (const auto* array = std::get_if<ByteArrayPtr>(&v.obj); array && *array) {
        bridge::push(L, Bytes::of(*array));
    } else if (const auto* value = std::get_if<Text>(&v.obj)) {
        pushText(L, *value);
    } else {
        lua_pushnil(L);
    }
    lua_setfield(L, -2, "obj");
}

void variant(const Call& c) {
    if (!c.stream || c.countIdx) invalidArguments(c.method);
    BaseVariant value = variantFrom(c.L, valueIdx);
    c.stream->Handle(value);
    lua_pushvalue(c.L, valueIdx);
    if (c.reader) pushVariantFields(c.L, value);  // the target table, refilled
}

// --- arrays: tables of one element kind

template <class E>
void array(const Call& c) {
    lua_State* L = c.L;
    std::vector<E> value(lua_objlen(L, valueIdx));
    for (size_t k = 0; k < value.size(); ++k) {
        lua_rawgeti(L, valueIdx, static_cast<int>(k + 1));
        value[k] = scalarFrom<E>(L, lua_gettop(L), false);
        lua_pop(L, 1);
    }
    if (c.countIdx) c.ar->Handle(value, toExact<int16_t>(L, c.countIdx));
    else c.ar->Handle(value);
    if (!c.reader) {
        lua_pushvalue(L, valueIdx);
        return;
    }
    lua_createtable(L, static_cast<int>(value.size()), 0);
    for (size_t k = 0; k < value.size(); ++k) {
        pushScalar(L, value[k]);
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
}

void arrayOf(const Call& c, Kind kind) {
    switch (kind) {
        case Kind::Short: return array<int16_t>(c);
        case Kind::UShort: return array<uint16_t>(c);
        case Kind::Int: return array<int32_t>(c);
        case Kind::UInt: return array<uint32_t>(c);
        case Kind::Long: return array<int64_t>(c);
        case Kind::ULong: return array<uint64_t>(c);
        case Kind::Float: return array<float>(c);
        case Kind::Double: return array<double>(c);
        case Kind::Text: return chars(c);
        default: invalidArguments(c.method);
    }
}

void dispatch(const Call& c, Kind kind, bool named) {
    lua_State* L = c.L;
    if (named && lua_istable(L, valueIdx)) return arrayOf(c, kind);
    if (named && kind == Kind::Byte && lua_type(L, valueIdx) == LUA_TSTRING) return bytes(c);
    switch (kind) {
        case Kind::Bool: return scalar<bool>(c, false);
        case Kind::SByte: return scalar<int8_t>(c, false);
        case Kind::Byte: return scalar<uint8_t>(c, false);
        case Kind::Short: return scalar<int16_t>(c, false);
        case Kind::UShort: return scalar<uint16_t>(c, false);
        case Kind::Int: return scalar<int32_t>(c, !named);
        case Kind::UInt: return scalar<uint32_t>(c, false);
        case Kind::Long: return scalar<int64_t>(c, false);
        case Kind::ULong: return scalar<uint64_t>(c, false);
        case Kind::Float: return scalar<float>(c, false);
        case Kind::Double: return scalar<double>(c, false);
        case Kind::Text: return text(c);
        case Kind::RpcOp: return rpcOp(c);
        case Kind::Buffer: return buffer(c);
        case Kind::Stream: return nestedStream(c);
        case Kind::Variant: return variant(c);
    }
}

}  // namespace

int handle(lua_State* L, const char* method) {
    auto* self = bridge::toObject<TMemoryBufferEx>(L, 1);
    auto* ar = dynamic_cast<INetSerializerBase*>(self);
    // Trailing nils after the value are absent arguments, so wrappers may pass them on.
    int top = lua_gettop(L);
    while (top > valueIdx && lua_isnil(L, top)) --top;
    const int args = top - 1;
    if (!ar || args < 1 || args > 3) invalidArguments(method);

    Call call{L, method, ar, dynamic_cast<INetStreamSerializerBase*>(self), ar->IsReader(), 0};
    std::optional<Kind> kind;
    bool named = false;
    if (args >= 2) {
        kind = kindAt(L, 3);
        named = kind.has_value();
        if (args == 3) {
            if (!named && !lua_isnil(L, 3)) invalidArguments(method);
            call.countIdx = 4;
        } else if (!named) {
            if (lua_type(L, 3) != LUA_TNUMBER) invalidArguments(method);
            call.countIdx = 3;
        }
        if (call.countIdx && lua_type(L, call.countIdx) != LUA_TNUMBER) invalidArguments(method);
    }
    if (!kind) kind = kindOfValue(L, valueIdx);
    if (!kind) invalidArguments(method);
    dispatch(call, *kind, named);
    return 1;
}

}  // namespace script::serialize_bind
