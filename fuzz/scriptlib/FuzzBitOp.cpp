// The BitOp32 functions on arbitrary numbers (and the conversion against a reference):
// UBSan checks the shifts and conversions, the reference checks the results.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "script/lib/BitOp32.h"
#include "script/lib/LuaBitOp32.h"

namespace {

int32_t reference(double value) {
    if (std::isnan(value)) return 0;
    if (std::isinf(value)) return INT32_MIN;  // either sign
    if (value >= 2147483648.0) return INT32_MAX;
    if (value <= -2147483649.0) return INT32_MIN;
    return static_cast<int32_t>(std::trunc(value));
}

lua_State* state() {
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        script::LuaBitOp32::Init(s);
        return s;
    }();
    return L;
}

const char* const names[] = {"And", "Or", "Xor", "Not", "LShift", "RShift", "Set", "Get", "Clear"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 17) return 0;
    double a = 0;
    double b = 0;
    std::memcpy(&a, data, 8);
    std::memcpy(&b, data + 8, 8);
    const uint8_t selector = data[16];

    if (script::bitop::ToInt32Saturated(a) != reference(a)) std::abort();
    const int32_t x = reference(a);
    const int32_t n = reference(b);
    const auto ux = static_cast<uint32_t>(x);
    if (script::bitop::LShift(x, n) != static_cast<int32_t>(ux << (n & 31))) std::abort();
    if (script::bitop::RShift(x, n) != static_cast<int32_t>(std::floor(x / std::ldexp(1.0, n & 31)))) std::abort();
    if (script::bitop::Get(x, n) != static_cast<int32_t>((ux >> (n & 31)) & 1u)) std::abort();

    // Through Lua, with the rest of the input as extra arguments (numbers or texts).
    lua_State* L = state();
    lua_getglobal(L, "BitOp32");
    lua_getfield(L, -1, names[selector % 9]);
    lua_pushnumber(L, a);
    int argumentCount = 1;
    if (selector & 0x10) {
        lua_pushnumber(L, b);
        ++argumentCount;
    }
    if (selector & 0x20) {
        lua_pushlstring(L, reinterpret_cast<const char*>(data + 17), size - 17);
        ++argumentCount;
    }
    if (lua_pcall(L, argumentCount, LUA_MULTRET, 0) != 0) std::abort();  // never raises
    lua_settop(L, 0);
    return 0;
}
