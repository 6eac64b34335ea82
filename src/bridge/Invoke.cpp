/*
 * Turns a list of overloads into one Lua function and reports calls that none of them fits.
 * pushMethod stores the Method in a userdata and makes it the upvalue of a dispatch closure. On
 * each call dispatch asks the overloads in order whether they fit and runs the first that does. If
 * none fits, the error text is built from the arguments still on the stack and each overload's
 * signature.
 */
#include "bridge/Invoke.h"

#include <cassert>
#include <new>
#include <stdexcept>

#include "bridge/CFunctions.h"

namespace bridge {
namespace {

// Only the address matters: it is the registry key of the metatable shared by the Method userdata.
char methodMetatableKey;

// Lua frees the block itself, so only the destructor runs here, releasing the name and the shared
// overloads.
int collectMethod(lua_State* L) {
    static_cast<Method*>(lua_touserdata(L, 1))->~Method();
    return 0;
}

// "file:line: " of the innermost function with line information: the script that made the
// call, also when it came through a property's metamethod or pcall. Empty when none.
std::string scriptLocation(lua_State* L) {
    lua_Debug ar;
    // Level 0 is the running C function. C functions further up report no current line and are
    // passed over.
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
            return std::string(ar.short_src) + ":" + std::to_string(ar.currentline) + ": ";
    }
    return "";
}

// The kind of an argument in the words of the accepted forms.
std::string argumentKind(lua_State* L, int idx) {
    if (Box* box = toBox(L, idx)) return box->type->fullName + (box->isDestroyedEngineObject() ? " (destroyed)" : "");
    if (lua_type(L, idx) == LUA_TNUMBER) {
        lua_Number n = lua_tonumber(L, idx);
        // 3.0 is reported as "integer", 3.5 as "number".
        return n == static_cast<lua_Number>(static_cast<long long>(n)) ? "integer" : "number";
    }
    return luaL_typename(L, idx);
}

std::string invalidArguments(lua_State* L, const Method& method, int count) {
    std::string text = scriptLocation(L) + "invalid arguments to method: " + method.fullName + "\n  called with (";
    for (int i = 1; i <= count; ++i) text += (i > 1 ? ", " : "") + argumentKind(L, i);
    text += ")\n  accepted:";
    for (const auto& overload : method.overloads) text += "\n    " + overload->signature().paramsText();
    return text;
}

// Host exceptions stop here and reach the script as Lua errors with their message.
int dispatch(lua_State* L) {
    auto* method = static_cast<Method*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Taken before anything is pushed, so it counts the script's arguments alone.
    const int count = lua_gettop(L);
    return catchHostErrors(L, [&] {
        BoxLookupScope lookups;
        for (auto& overload : method->overloads) {
            if (!overload->fits(L, 1, count)) continue;
            const int results = overload->call(L, 1);
            // Overloads push their results above the arguments and never pop them.
            assert(lua_gettop(L) == count + results);
            return results;
        }
        // Thrown rather than raised directly, so the string is destroyed before lua_error jumps.
        throw std::invalid_argument(invalidArguments(L, *method, count));
    });
}

}  // namespace

std::logic_error describedWrongly(const std::string& fullName, size_t expected, size_t described) {
    return std::logic_error(fullName + ": " + std::to_string(described) + " parameter name(s) for " +
                            std::to_string(expected) + " parameter(s); name each one where it is bound");
}

Signature RawOverload::signature() const {
    Signature s = description_;
    for (auto& param : s.params)
        if (param.type.empty()) param.type = "any";
    // Added last because the description leaves out the receiver.
    if (receiver_) s.params.insert(s.params.begin(), Param{"self", luaTypeName(*receiver_)});
    return s;
}

void RawOverload::bindAt(const std::string& fullName, const TypeInfo* receiver) {
    receiver_ = receiver;
    if (!described_)
        throw std::logic_error(fullName + ": a function in the Lua C form needs its signature where it is bound, "
                               "as \"(name: type, ...): result\"");
}

void pushMethod(lua_State* L, Method method) {
    void* memory = lua_newuserdata(L, sizeof(Method));
    // The Method must be constructed before the metatable is attached, since __gc destroys it.
    new (memory) Method(std::move(method));
    lua_pushlightuserdata(L, &methodMetatableKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushcfunction(L, collectMethod);
        lua_setfield(L, -2, "__gc");
        lua_pushlightuserdata(L, &methodMetatableKey);
        // rawset pops key and value; this copy leaves the metatable for lua_setmetatable.
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_setmetatable(L, -2);
    // The closure pops the userdata and, as its upvalue, keeps it alive.
    lua_pushcclosure(L, dispatch, 1);
}

}  // namespace bridge
