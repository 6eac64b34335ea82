#pragma once
// How the serialization classes' values cross into Lua.
//
// Lua numbers are doubles, so integers are checked instead of cast:
//   - Bits<T> (the typed reads and writes): an integer of T's width in either its signed or
//     its unsigned range, stored as its low bits, so WriteUInt(-1) and WriteInt(0xFFFFFFFF)
//     both store FF FF FF FF. 64-bit kinds take numbers only within +-(2^53 - 1), where a
//     double is exact, and decimal strings for the whole range; reads return a number inside
//     that range and a decimal string beyond it.
//   - Exact<T> (sizes, counts, positions): an integer in T's own range.
// Anything else (fractions, NaN, out of range) raises "bad argument: ...".
//
// Byte arrays are Lua strings (copied each way), texts are UTF-8 Lua strings (UTF-16 in
// the host), char[] arrays are tables of UTF-16 code units.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "bridge/Stack.h"
#include "serialize/buffer/ByteArray.h"
#include "serialize/buffer/TMemoryBufferEx.h"
#include "serialize/text/TextTypes.h"

namespace script::serialize_bind {

inline constexpr int64_t maxExactInteger = (int64_t{1} << 53) - 1;

// Lua's name for T in messages: the host's value names.
template <class T>
const char* kindName() {
    if constexpr (std::is_same_v<T, int8_t>) return "sbyte";
    else if constexpr (std::is_same_v<T, uint8_t>) return "byte";
    else if constexpr (std::is_same_v<T, int16_t>) return "short";
    else if constexpr (std::is_same_v<T, uint16_t>) return "ushort";
    else if constexpr (std::is_same_v<T, int32_t>) return "int";
    else if constexpr (std::is_same_v<T, uint32_t>) return "uint";
    else if constexpr (std::is_same_v<T, int64_t>) return "long";
    else return "ulong";
}

[[noreturn]] void badArgument(const std::string& expected, lua_State* L, int idx);

// The integer at idx (a number, or for 64-bit kinds also a decimal string) as T's bits.
template <class T>
T toBits(lua_State* L, int idx);
// The integer at idx in T's own range.
template <class T>
T toExact(lua_State* L, int idx);
// A float from any number; beyond float's range it becomes an infinity.
float narrowFloat(double value);
float toFloat(lua_State* L, int idx);
// Pushes a number, or a decimal string when a 64-bit value is beyond +-(2^53 - 1).
void pushInt64(lua_State* L, int64_t value);
void pushUInt64(lua_State* L, uint64_t value);

// A number or, for the 64-bit kinds, a string: what an integer argument may be.
inline bool isIntegerArgument(lua_State* L, int idx, bool wide) {
    const int type = lua_type(L, idx);
    return type == LUA_TNUMBER || (wide && type == LUA_TSTRING);
}

template <class T>
struct Bits {
    T value{};
};

template <class T>
struct Exact {
    T value{};
};

// A Lua string of raw bytes; `null` for nil where the host takes a null array.
struct Bytes {
    std::string bytes;
    bool null = false;

    serialize::ByteArrayPtr array() const;
    static Bytes of(const serialize::ByteArrayPtr& array);  // the whole array
};

// A table of UTF-16 code units.
struct CodeUnits {
    serialize::CharArray units;
};

// A text argument: nil is the null text.
struct TextArg {
    std::optional<serialize::Text> text;
    serialize::TextView view() const {
        return text ? serialize::TextView(std::u16string_view(*text)) : serialize::TextView();
    }
};

// A text result, pushed as UTF-8.
struct TextResult {
    serialize::Text text;
};

// A buffer result, pushed as its most derived bound class.
struct AnyBuffer {
    std::shared_ptr<serialize::TMemoryBufferEx> buffer;
};

void pushText(lua_State* L, std::u16string_view text);
serialize::Text toText(lua_State* L, int idx);  // the string at idx, decoded as UTF-8
void pushCodeUnits(lua_State* L, const serialize::CharArray& units);
serialize::CharArray toCodeUnits(lua_State* L, int idx);
void pushBuffer(lua_State* L, const std::shared_ptr<serialize::TMemoryBufferEx>& buffer);

}  // namespace script::serialize_bind

namespace bridge {

template <class T>
struct Stack<script::serialize_bind::Bits<T>> {
    static constexpr bool wide = sizeof(T) == 8;
    static void push(lua_State* L, script::serialize_bind::Bits<T> v) {
        if constexpr (std::is_same_v<T, int64_t>) script::serialize_bind::pushInt64(L, v.value);
        else if constexpr (std::is_same_v<T, uint64_t>) script::serialize_bind::pushUInt64(L, v.value);
        else lua_pushnumber(L, static_cast<lua_Number>(v.value));
    }
    static bool check(lua_State* L, int i) { return script::serialize_bind::isIntegerArgument(L, i, wide); }
    static script::serialize_bind::Bits<T> get(lua_State* L, int i) {
        return {script::serialize_bind::toBits<T>(L, i)};
    }
    static std::string luaType() { return wide ? "integer|string" : "integer"; }
};

template <class T>
struct Stack<script::serialize_bind::Exact<T>> {
    static void push(lua_State* L, script::serialize_bind::Exact<T> v) { lua_pushnumber(L, static_cast<lua_Number>(v.value)); }
    static bool check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static script::serialize_bind::Exact<T> get(lua_State* L, int i) {
        return {script::serialize_bind::toExact<T>(L, i)};
    }
    static std::string luaType() { return "integer"; }
};

template <>
struct Stack<script::serialize_bind::Bytes> {
    static void push(lua_State* L, const script::serialize_bind::Bytes& v) {
        if (v.null) lua_pushnil(L);
        else lua_pushlstring(L, v.bytes.data(), v.bytes.size());
    }
    static bool check(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnil(L, i); }
    static script::serialize_bind::Bytes get(lua_State* L, int i) {
        if (lua_isnil(L, i)) return {{}, true};
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return {std::string(s, n), false};
    }
    static std::string luaType() { return "string"; }
};

template <>
struct Stack<script::serialize_bind::CodeUnits> {
    static void push(lua_State* L, const script::serialize_bind::CodeUnits& v) {
        script::serialize_bind::pushCodeUnits(L, v.units);
    }
    static bool check(lua_State* L, int i) { return lua_istable(L, i); }
    static script::serialize_bind::CodeUnits get(lua_State* L, int i) {
        return {script::serialize_bind::toCodeUnits(L, i)};
    }
    static std::string luaType() { return "integer[]"; }
};

template <>
struct Stack<script::serialize_bind::TextArg> {
    static bool check(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnil(L, i); }
    static script::serialize_bind::TextArg get(lua_State* L, int i) {
        if (lua_isnil(L, i)) return {};
        return {script::serialize_bind::toText(L, i)};
    }
    static std::string luaType() { return "string?"; }
};

template <>
struct Stack<script::serialize_bind::TextResult> {
    static void push(lua_State* L, const script::serialize_bind::TextResult& v) {
        script::serialize_bind::pushText(L, v.text);
    }
    static std::string luaType() { return "string"; }
};

template <>
struct Stack<script::serialize_bind::AnyBuffer> {
    static void push(lua_State* L, const script::serialize_bind::AnyBuffer& v) {
        script::serialize_bind::pushBuffer(L, v.buffer);
    }
    static std::string luaType() { return "TMemoryBufferEx"; }
};

}  // namespace bridge
