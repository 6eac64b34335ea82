/*
 * Converts between Lua stack values and the serializers' integers, floats, byte arrays, texts and
 * buffers. The Stack specializations in the header call in here once their type check has passed,
 * and the conversions then test the value itself. Integers go through one shared range test or,
 * for 64-bit strings, a decimal parser, and a refused value ends in an exception that quotes what
 * was received. In the other direction, 64-bit integers beyond a double's exact range leave as
 * decimal strings. No state is kept between calls.
 */
#include "script/bind/BindSerializeValues.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <stdexcept>

#include "serialize/message/NetMsgSerializerIn.h"
#include "serialize/message/NetMsgSerializerOut.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/text/EncodeHelper.h"

namespace script::serialize_bind {
namespace {

std::string describe(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNUMBER: {
            char text[40];
            // Seventeen significant digits tell any two doubles apart, so 0.1 is shown as
            // 0.10000000000000001. The longest result has 24 characters and fits the buffer.
            std::snprintf(text, sizeof text, "%.17g", lua_tonumber(L, idx));
            return text;
        }
        case LUA_TSTRING: return "'" + std::string(lua_tostring(L, idx)) + "'";
        default: return luaL_typename(L, idx);
    }
}

template <class T>
std::string rangeText(int64_t low, uint64_t high) {
    // The parenthesis stays open on purpose; toBits adds the closing one. For a byte the text is
    // "byte (an integer from -128 to 255".
    return std::string(kindName<T>()) + " (an integer from " + std::to_string(low) + " to " + std::to_string(high);
}

// A number that is an integer and lies in [low, high], or nothing.
std::optional<int64_t> integral(lua_Number n, int64_t low, int64_t high) {
    // NaN is the one value that differs from itself. An infinity passes this line, because floor
    // leaves it unchanged, and falls to the range test.
    if (!(n == n) || std::floor(n) != n) return std::nullopt;
    // This must come before the cast, since converting a double outside int64_t's range is
    // undefined. The callers' bounds stay within +-(2^53 - 1), so turning them into doubles is
    // exact.
    if (n < static_cast<lua_Number>(low) || n > static_cast<lua_Number>(high)) return std::nullopt;
    return static_cast<int64_t>(n);
}

// A decimal string from -2^63 to 2^64 - 1: the magnitude and the sign.
bool parseDecimal(std::string_view text, uint64_t& magnitude, bool& negative) {
    negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // 2^64 - 1 has 20 digits, so longer texts cannot fit; leading zeros count too. A lone "-" is
    // empty by now and is refused.
    if (text.empty() || text.size() > 20) return false;
    magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying. With magnitude 1844674407370955161, digit 5 gives
        // exactly 2^64 - 1 and passes; for digit 6 the limit drops to 1844674407370955160 and the
        // text is refused.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // Negative texts reach one further than positive int64_t values: "-9223372036854775808"
    // passes, "-9223372036854775809" does not.
    return !negative || magnitude <= (uint64_t{1} << 63);
}

}  // namespace

// Declared noreturn in the header, which is why toBits and toExact may end with this call and no
// return value.
void badArgument(const std::string& expected, lua_State* L, int idx) {
    throw std::invalid_argument("bad argument: expected " + expected + ", got " + describe(L, idx));
}

template <class T>
T toBits(lua_State* L, int idx) {
    using Signed = std::make_signed_t<T>;
    using Unsigned = std::make_unsigned_t<T>;
    if constexpr (sizeof(T) == 8) {
        if (lua_type(L, idx) == LUA_TSTRING) {
            size_t n = 0;
            const char* s = lua_tolstring(L, idx, &n);
            uint64_t magnitude = 0;
            bool negative = false;
            if (parseDecimal(std::string_view(s, n), magnitude, negative)) {
                // Unsigned subtraction wraps, so "-1" becomes all one bits and a magnitude of 2^63
                // negates without signed overflow. Both 64-bit kinds share this, so a long also
                // takes "18446744073709551615" and stores -1.
                return static_cast<T>(negative ? uint64_t{0} - magnitude : magnitude);
            }
        } else if (lua_type(L, idx) == LUA_TNUMBER) {
            if (auto v = integral(lua_tonumber(L, idx), -maxExactInteger, maxExactInteger)) {
                return static_cast<T>(static_cast<uint64_t>(*v));
            }
        }
        badArgument(std::string(kindName<T>()) + " (an integer within +-" + std::to_string(maxExactInteger) +
                        ", or a decimal string)",
                    L, idx);
    } else {
        // The low end comes from the signed type and the high end from the unsigned one, so short
        // and ushort both accept -32768 to 65535. int64_t holds both ends for every narrower kind.
        const int64_t low = std::numeric_limits<Signed>::min();
        const int64_t high = std::numeric_limits<Unsigned>::max();
        if (lua_type(L, idx) == LUA_TNUMBER) {
            if (auto v = integral(lua_tonumber(L, idx), low, high)) {
                return static_cast<T>(static_cast<Unsigned>(static_cast<uint64_t>(*v)));
            }
        }
        badArgument(rangeText<T>(low, static_cast<uint64_t>(high)) + ")", L, idx);
    }
}

template <class T>
T toExact(lua_State* L, int idx) {
    const int64_t low = std::numeric_limits<T>::min();
    const int64_t high = std::numeric_limits<T>::max();
    if (lua_type(L, idx) == LUA_TNUMBER) {
        if (auto v = integral(lua_tonumber(L, idx), low, high)) return static_cast<T>(*v);
    }
    badArgument("an integer from " + std::to_string(low) + " to " + std::to_string(high), L, idx);
}

// The header only declares the templates, so each type in use needs its instantiation here. A new
// Bits<T> or Exact<T> argument without one fails to link.
template int8_t toBits<int8_t>(lua_State*, int);
template uint8_t toBits<uint8_t>(lua_State*, int);
template int16_t toBits<int16_t>(lua_State*, int);
template uint16_t toBits<uint16_t>(lua_State*, int);
template int32_t toBits<int32_t>(lua_State*, int);
template uint32_t toBits<uint32_t>(lua_State*, int);
template int64_t toBits<int64_t>(lua_State*, int);
template uint64_t toBits<uint64_t>(lua_State*, int);
template int16_t toExact<int16_t>(lua_State*, int);
template int32_t toExact<int32_t>(lua_State*, int);
template uint8_t toExact<uint8_t>(lua_State*, int);

// Casting a double beyond float's range is undefined, hence the comparisons first: 1e39 becomes
// infinity. NaN fails both and stays NaN through the cast.
float narrowFloat(double value) {
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest) return std::numeric_limits<float>::infinity();
    if (value < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

float toFloat(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) badArgument("a number", L, idx);
    return narrowFloat(lua_tonumber(L, idx));
}

void pushInt64(lua_State* L, int64_t value) {
    if (value >= -maxExactInteger && value <= maxExactInteger) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
    } else {
        const std::string text = std::to_string(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

void pushUInt64(lua_State* L, uint64_t value) {
    if (value <= static_cast<uint64_t>(maxExactInteger)) {
        lua_pushnumber(L, static_cast<lua_Number>(value));
    } else {
        const std::string text = std::to_string(value);
        lua_pushlstring(L, text.data(), text.size());
    }
}

serialize::ByteArrayPtr Bytes::array() const {
    // A null array and an empty one stay distinct here and in Bytes::of, so nil and "" do not
    // merge on the way through.
    if (null) return nullptr;
    return serialize::MakeByteArray(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

Bytes Bytes::of(const serialize::ByteArrayPtr& array) {
    if (!array) return {{}, true};
    return {std::string(reinterpret_cast<const char*>(array->data()), size_t(array->Length())), false};
}

void pushText(lua_State* L, std::u16string_view text) {
    const std::string utf8 = serialize::EncodeHelper::ToUtf8(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

// Needs a string at idx; TextArg's get handles nil before calling. The explicit length keeps
// embedded zero bytes.
serialize::Text toText(lua_State* L, int idx) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    return serialize::EncodeHelper::ToUtf16(std::string_view(s, n));
}

void pushCodeUnits(lua_State* L, const serialize::CharArray& units) {
    lua_createtable(L, static_cast<int>(units.size()), 0);
    for (size_t k = 0; k < units.size(); ++k) {
        lua_pushnumber(L, units[k]);
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
}

// Each pass pops the element it pushed, so a relative idx still names the table on the next one.
// The first bad element raises an error with its position, and no partial list is returned.
serialize::CharArray toCodeUnits(lua_State* L, int idx) {
    serialize::CharArray units;
    const int count = static_cast<int>(lua_objlen(L, idx));
    units.reserve(size_t(count));
    for (int k = 1; k <= count; ++k) {
        lua_rawgeti(L, idx, k);
        const std::optional<int64_t> unit =
            lua_type(L, -1) == LUA_TNUMBER ? integral(lua_tonumber(L, -1), 0, 0xFFFF) : std::nullopt;
        if (!unit) {
            // The element must be described before it is popped, as index -1 then names something
            // else.
            std::string got = describe(L, -1);
            lua_pop(L, 1);
            throw std::invalid_argument("bad argument: expected UTF-16 code units (integers from 0 to 65535), got " +
                                        got + " at index " + std::to_string(k));
        }
        lua_pop(L, 1);
        units.push_back(static_cast<char16_t>(*unit));
    }
    return units;
}

// The most derived bound class first, so every member is reachable from Lua.
void pushBuffer(lua_State* L, const std::shared_ptr<serialize::TMemoryBufferEx>& buffer) {
    using namespace serialize;
    // The message classes derive from the plain serializers, so testing those first would match
    // too early and hide members such as WriteRpcStreamAlign4B from Lua.
    if (auto p = std::dynamic_pointer_cast<NetMsgSerializerIn>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<NetMsgSerializerOut>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<NetSerializerIn>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<NetSerializerOut>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<NetStreamIn>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<NetStreamOut>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<NetStream>(buffer)) return bridge::pushObject(L, p);
    if (auto p = std::dynamic_pointer_cast<TBinaryData>(buffer)) return bridge::pushObject(L, p);
    // Reached by a plain TMemoryBufferEx and by an empty pointer, for which every cast above
    // fails.
    bridge::pushObject(L, buffer);
}

}  // namespace script::serialize_bind
