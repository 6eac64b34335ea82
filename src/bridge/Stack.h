#pragma once
// How each static kind crosses the Lua stack: push, fit test (for overload choice),
// read, and its name in Lua annotations. Reference kinds (strings, objects, functions,
// tables) accept nil, as nullable host parameters do.
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bridge/LuaRef.h"
#include "bridge/LuaValue.h"
#include "bridge/ProtectedCall.h"
#include "bridge/TypeInfo.h"

namespace bridge {

// The VM's shared handle, for references made from inside C functions.
std::shared_ptr<StateHandle> stateHandleOf(lua_State* L);

// Types pushed by copy (vectors, colours): specialise to true.
template <class T>
struct BindAsValue : std::false_type {};

template <class T, class Enable = void>
struct Stack;

template <>
struct Stack<bool> {
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool check(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static std::string luaType() { return "boolean"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) {
        lua_Number n = lua_tonumber(L, i);
        if constexpr (std::is_integral_v<T>) {
            // Saturate instead of undefined behaviour on out-of-range numbers.
            if (!(n == n)) return 0;
            if (n <= static_cast<lua_Number>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
            if (n >= static_cast<lua_Number>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        }
        return static_cast<T>(n);
    }
    static std::string luaType() { return std::is_integral_v<T> ? "integer" : "number"; }
};

template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static bool check(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) { return static_cast<T>(lua_tointeger(L, i)); }
    static std::string luaType() { return "integer"; }
};

template <>
struct Stack<std::string> {
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool check(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    static std::string get(lua_State* L, int i) {
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return s ? std::string(s, n) : std::string();
    }
    static std::string luaType() { return "string"; }
};

// As a parameter: a view of the Lua string itself, valid while the call runs (the argument
// stays on the stack), so reading a name copies nothing. Nil reads as empty, as for
// std::string.
template <>
struct Stack<std::string_view> {
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool check(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    static std::string_view get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TSTRING) return {};
        size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);
        return s ? std::string_view(s, n) : std::string_view();
    }
    static std::string luaType() { return "string"; }
};

template <>
struct Stack<const char*> {
    static void push(lua_State* L, const char* v) { v ? lua_pushstring(L, v) : lua_pushnil(L); }
    static std::string luaType() { return "string"; }
};

template <size_t N>
struct Stack<char[N]> {
    static void push(lua_State* L, const char* v) { lua_pushstring(L, v); }
    static std::string luaType() { return "string"; }
};

template <>
struct Stack<LuaTable> {
    static void push(lua_State* L, const LuaTable& v) { v.push(L); }
    static bool check(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TTABLE || t == LUA_TNIL;
    }
    static LuaTable get(lua_State* L, int i) {
        return lua_istable(L, i) ? LuaTable(stateHandleOf(L), i) : LuaTable();
    }
    static std::string luaType() { return "table"; }
};

template <>
struct Stack<LuaFunction> {
    static void push(lua_State* L, const LuaFunction& v) { v.push(L); }
    static bool check(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TFUNCTION || t == LUA_TNIL;
    }
    static LuaFunction get(lua_State* L, int i) {
        return lua_isfunction(L, i) ? LuaFunction(stateHandleOf(L), i) : LuaFunction();
    }
    static std::string luaType() { return "function"; }
};

template <>
struct Stack<LuaValue> {
    static void push(lua_State* L, const LuaValue& v) { v.push(L); }
    static bool check(lua_State*, int) { return true; }
    // The state handle is a registry read: only values that get pinned look it up.
    static LuaValue get(lua_State* L, int i) {
        static const std::shared_ptr<StateHandle> none;
        return LuaValue::read(L, i, LuaValue::readPins(L, i) ? stateHandleOf(L) : none);
    }
    static std::string luaType() { return "any"; }
};

// Bound host objects, shared.
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<!BindAsValue<T>::value>> {
    static void push(lua_State* L, const std::shared_ptr<T>& v) { pushObject(L, v); }
    static bool check(lua_State* L, int i) {
        if (lua_isnil(L, i)) return true;
        Box* box = toBox(L, i);
        return box && (box->isDestroyedEngineObject() || castBox(*box, &typeInfoOf<T>()));
    }
    static std::shared_ptr<T> get(lua_State* L, int i) { return toShared<T>(L, i); }
    static std::string luaType() { return luaTypeName(typeInfoOf<T>()); }
};

// Bound host objects by pointer (nil and destroyed engine objects read as null).
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
    static void push(lua_State* L, T* v) { pushObject(L, v); }
    static bool check(lua_State* L, int i) { return Stack<std::shared_ptr<T>>::check(L, i); }
    static T* get(lua_State* L, int i) { return toObject<T>(L, i); }
    static std::string luaType() { return luaTypeName(typeInfoOf<T>()); }
};

// The receiver of a method: must be present and alive.
template <class T>
struct Stack<T&, std::enable_if_t<std::is_class_v<T>>> {
    static bool check(lua_State* L, int i) { return toObject<T>(L, i) != nullptr; }
    static T& get(lua_State* L, int i) { return *toObject<T>(L, i); }
    static std::string luaType() { return luaTypeName(typeInfoOf<T>()); }
};

// Value types travel by copy.
template <class T>
struct Stack<T, std::enable_if_t<BindAsValue<T>::value>> {
    static void push(lua_State* L, const T& v) { pushValue(L, v); }
    static bool check(lua_State* L, int i) { return toObject<T>(L, i) != nullptr; }
    static T get(lua_State* L, int i) { return *toObject<T>(L, i); }
    static std::string luaType() { return luaTypeName(typeInfoOf<T>()); }
};

template <class T>
struct Stack<std::optional<T>> {
    static void push(lua_State* L, const std::optional<T>& v) {
        if (v) Stack<T>::push(L, *v);
        else lua_pushnil(L);
    }
    static bool check(lua_State* L, int i) { return lua_isnil(L, i) || Stack<T>::check(L, i); }
    static std::optional<T> get(lua_State* L, int i) {
        if (lua_isnil(L, i)) return std::nullopt;
        return Stack<T>::get(L, i);
    }
    static std::string luaType() { return Stack<T>::luaType() + "?"; }
};

// Lists cross as array tables (1-based).
template <class T>
struct Stack<std::vector<T>> {
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (size_t k = 0; k < v.size(); ++k) {
            Stack<T>::push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    static bool check(lua_State* L, int i) { return lua_istable(L, i) || lua_isnil(L, i); }
    static std::vector<T> get(lua_State* L, int i) {
        std::vector<T> out;
        if (!lua_istable(L, i)) return out;
        int n = static_cast<int>(lua_objlen(L, i));
        out.reserve(n);
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            if (Stack<T>::check(L, -1)) out.push_back(Stack<T>::get(L, -1));
            lua_pop(L, 1);
        }
        return out;
    }
    static std::string luaType() { return Stack<T>::luaType() + "[]"; }
};

// A Lua function read as a host callback. Errors inside it are raised to whoever calls it.
template <class R, class... Args>
struct Stack<std::function<R(Args...)>> {
    static bool check(lua_State* L, int i) { return Stack<LuaFunction>::check(L, i); }
    static std::function<R(Args...)> get(lua_State* L, int i) {
        LuaFunction f = Stack<LuaFunction>::get(L, i);
        if (f.isNil()) return {};
        return [f](Args... args) -> R {
            if constexpr (std::is_void_v<R>) {
                f.call(args...);
            } else {
                PCallScope call(f);
                (f.pushArg(args), ...);
                f.pcall();
                return f.template check<R>();
            }
        };
    }
    static std::string luaType() { return "function"; }
};

template <class T>
using StackOf = Stack<std::remove_cv_t<std::remove_reference_t<T>>>;

// Pushes any supported value by its static kind.
template <class T>
void push(lua_State* L, const T& value) {
    StackOf<T>::push(L, value);
}

// --- LuaFunction templates (they need the stack traits) ---

template <class... Args>
    requires(sizeof...(Args) <= 4)
void LuaFunction::call(const Args&... args) const {
    // The per-frame path: one check, then straight to the VM.
    if (isNil()) return;
    lua_State* L = pin_->state->L;
    int base = lua_gettop(L);
    pushMessageHandler(L, *pin_->state);
    lua_rawgeti(L, LUA_REGISTRYINDEX, pin_->ref);
    (bridge::push(L, args), ...);
    protectedCall(L, base, static_cast<int>(sizeof...(Args)), 0);
    lua_settop(L, base);  // a call without results leaves the stack where it was
}

template <class T>
void LuaFunction::pushArg(const T& value) const {
    if (lua_State* L = state()) bridge::push(L, value);
}

template <class T>
T LuaFunction::check() const {
    lua_State* L = state();
    if (!L || callBases_.empty() || lua_gettop(L) <= callBases_.back() + 1) return T{};  // above the handler
    if constexpr (std::is_pointer_v<T>) {
        return Stack<T>::get(L, -1);
    } else {
        if (!StackOf<T>::check(L, -1)) return T{};
        return StackOf<T>::get(L, -1);
    }
}

}  // namespace bridge
