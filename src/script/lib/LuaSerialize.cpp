/*
 * Connects the Lua calls to LuaSerializeHelper. saveToBlob and loadFromBlob check the arguments on
 * the Lua stack, move the bytes through a TBinaryData, and leave either the result or an error
 * message on top. Their bool tells the thin lua_CFunction wrappers which of the two it is. Saving
 * and loading share the buffer from binDataBuff, so the calls depend on each other's timing. Init
 * puts the functions into the state.
 */
#include "script/lib/LuaSerialize.h"

#include <climits>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "script/lib/BlobBufferGlue.h"
#include "script/lib/LuaSerializeHelper.h"

namespace script {
namespace {

using serialize::TBinaryData;

constexpr const char* noGlueMessage = "LuaSerialize: no BlobBufferGlue installed";

// The bodies run apart from the lua_CFunctions: they catch the C++ errors and leave the
// message on the stack, and the Lua error is raised only after every C++ object of the
// call is gone.
bool saveToBlob(lua_State* L) {
    const int argumentCount = lua_gettop(L);
    if (argumentCount < 1 || argumentCount > 3) {
        lua_pushstring(L, "lua_TblSaveToBlob: 参数个数错误.");
        return false;
    }
    if (!lua_istable(L, 1)) {
        lua_pushstring(L, "lua_TblSaveToBlob: 参数不正确.");
        return false;
    }
    const BlobBufferGlue& glue = GetBlobBufferGlue();
    if (!glue.installed()) {
        lua_pushstring(L, noGlueMessage);
        return false;
    }
    const std::shared_ptr<TBinaryData>& shared = LuaSerialize::binDataBuff();
    // The reset comes before the target is chosen, so even a call that gets a buffer of its own
    // ends the life of a blob returned earlier in the shared one.
    shared->Reset();
    std::shared_ptr<TBinaryData> target = shared;
    std::optional<std::string_view> filter;
    // The argument count picks the mode. toblob(t, true) writes to a fresh buffer, while toblob(t,
    // true, "id") ignores the second argument, writes to the shared buffer and leaves out pairs
    // keyed "id".
    if (argumentCount == 2 && lua_toboolean(L, 2)) target = std::make_shared<TBinaryData>();
    if (argumentCount == 3) {
        size_t length = 0;
        // The view points into Lua's own string, which stays alive because argument 3 remains on
        // the stack during Encode. A number is converted in place; another type gives null and so
        // no filter.
        if (const char* text = lua_tolstring(L, 3, &length)) filter = std::string_view(text, length);
    }
    std::string failure;
    try {
        LuaSerializeHelper::Encode(L, 1, *target, filter);
        glue.push(L, target);  // boxing the result allocates too
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        target->Reset();  // no half-written blob stays behind in the shared buffer
        lua_pushlstring(L, failure.data(), failure.size());
        return false;
    }
    return true;
}

bool loadFromBlob(lua_State* L) {
    if (lua_gettop(L) < 1) {
        lua_pushstring(L, "lua_tbl_load_from_blob_in_lua: 参数个数错误.");
        return false;
    }
    const BlobBufferGlue& glue = GetBlobBufferGlue();
    if (!glue.installed()) {
        lua_pushstring(L, noGlueMessage);
        return false;
    }
    std::shared_ptr<TBinaryData> source;
    std::string failure;
    try {
        // Tests the exact type because lua_isstring would also accept numbers: loadblob(5) must
        // end in the argument error below.
        if (lua_type(L, 1) == LUA_TSTRING) {
            size_t length = 0;
            const char* bytes = lua_tolstring(L, 1, &length);
            // The write takes an int32_t count, so the length is checked before it is narrowed.
            if (length > static_cast<size_t>(INT32_MAX)) throw BlobError("lua_tbl_load_from_blob_in_lua: 数据过长.");
            source = LuaSerialize::binDataBuff();
            source->Reset();
            source->WriteUnsafeBuff(bytes, 0, static_cast<int32_t>(length));
        } else if (lua_type(L, 1) == LUA_TUSERDATA) {
            source = glue.read(L, 1);
        }
        // Reached with null for an argument of another type or when the glue reads nothing.
        // Throwing sends it down the same path as a decoding failure.
        if (!source) throw BlobError("lua_tbl_load_from_blob_in_lua：参数错误.");
        LuaSerializeHelper::Decode(L, *source);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        lua_pushlstring(L, failure.data(), failure.size());
        return false;
    }
    return true;
}

// On success the value on top is the single result. On failure lua_error takes the message from
// the top and does not return.
int lua_TblSaveToBlob(lua_State* L) { return saveToBlob(L) ? 1 : lua_error(L); }

int lua_tbl_load_from_blob_in_lua(lua_State* L) { return loadFromBlob(L) ? 1 : lua_error(L); }

// Raises its errors directly, as it holds no C++ object that needs destroying. create(-3, 10) asks
// for 0 array slots and 10 hash slots.
int lua_Createtable(lua_State* L) {
    if (lua_gettop(L) < 2) {
        lua_pushstring(L, "lua_Createtable: 参数个数错误.");
        return lua_error(L);
    }
    // Sizes are only hints: negative ones mean none, and they are kept within int.
    const auto clamp = [](lua_Integer size) { return static_cast<int>(size < 0 ? 0 : size > INT_MAX ? INT_MAX : size); };
    const int arraySize = clamp(luaL_checkinteger(L, 1));
    const int hashSize = clamp(luaL_checkinteger(L, 2));
    lua_createtable(L, arraySize, hashSize);
    return 1;
}

}  // namespace

const std::shared_ptr<TBinaryData>& LuaSerialize::binDataBuff() {
    static const std::shared_ptr<TBinaryData> buffer = std::make_shared<TBinaryData>(10240);
    return buffer;
}

void LuaSerialize::Init(lua_State* state) {
    binDataBuff();  // created at start, not on the first call
    lua_getfield(state, LUA_GLOBALSINDEX, "table");
    // Either way exactly one table is on top afterwards: in the creating branch lua_rawset pops
    // the key and the copied reference, leaving the original.
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushstring(state, "table");
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_GLOBALSINDEX);
    }
    const luaL_Reg functions[] = {
        {"toblob", lua_TblSaveToBlob},
        {"loadblob", lua_tbl_load_from_blob_in_lua},
        {"create", lua_Createtable},
    };
    for (const luaL_Reg& function : functions) {
        lua_pushstring(state, function.name);
        lua_pushcfunction(state, function.func);
        // The name and the function lie above the table, which puts it at -3; both are popped, so
        // the next round finds it on top again.
        lua_rawset(state, -3);
    }
    lua_pop(state, 1);
}

}  // namespace script
