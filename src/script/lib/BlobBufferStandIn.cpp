/*
 * Wraps a shared buffer in a full userdata that owns one reference to it. Push first looks in a
 * weak table keyed by buffer address, so a buffer already known to the state gives its existing
 * userdata; Read accepts only userdata carrying the metatable that Push attaches.
 */
#include "script/lib/BlobBufferStandIn.h"

#include <new>

namespace script {
namespace {

using BufferPtr = std::shared_ptr<serialize::TBinaryData>;

const char* const metatableName = "gamehost.scriptlib.TBinaryData";
// Registry slot of the weak table buffer address -> userdata.
const char* const identityTableName = "gamehost.scriptlib.TBinaryData.identity";

int collect(lua_State* L) {
    static_cast<BufferPtr*>(lua_touserdata(L, 1))->~BufferPtr();
    return 0;
}

// Leaves the table on the stack. Its values are weak, so being listed here does not keep a
// userdata alive.
void pushIdentityTable(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, identityTableName);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, identityTableName);
}

}  // namespace

BlobBufferGlue BlobBufferStandIn::Glue() {
    BlobBufferGlue glue;
    glue.push = Push;
    glue.read = Read;
    return glue;
}

void BlobBufferStandIn::Push(lua_State* L, BufferPtr buffer) {
    if (!buffer) {
        lua_pushnil(L);
        return;
    }
    pushIdentityTable(L);
    lua_pushlightuserdata(L, buffer.get());
    lua_rawget(L, -2);
    // A hit is the right buffer: the listed userdata holds a reference, so the address cannot have
    // been reused.
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* slot = lua_newuserdata(L, sizeof(BufferPtr));
    // The address is taken before the move on the next line empties buffer.
    lua_pushlightuserdata(L, buffer.get());
    new (slot) BufferPtr(std::move(buffer));
    if (luaL_newmetatable(L, metatableName)) {
        lua_pushcfunction(L, collect);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -3);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);  // identity[address] = userdata
    lua_remove(L, -2);
}

BufferPtr BlobBufferStandIn::Read(lua_State* L, int index) {
    // lua_touserdata also accepts light userdata, so the type is checked first.
    void* slot = lua_type(L, index) == LUA_TUSERDATA ? lua_touserdata(L, index) : nullptr;
    if (!slot || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, metatableName);
    const bool ours = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return ours ? *static_cast<BufferPtr*>(slot) : nullptr;
}

}  // namespace script
