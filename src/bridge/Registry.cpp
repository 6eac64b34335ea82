/*
 * Keeps three tables in the Lua registry, each under the address of a static char: the box tables,
 * and two maps that tie a TypeInfo to its class table, one in each direction. install() must run
 * before the functions that use these tables, since they index them without testing that they
 * exist. Lookups are raw, so no metamethod runs.
 */
#include "bridge/Registry.h"

#include "bridge/TypeInfo.h"

namespace bridge::registry {
namespace {

// Unique addresses used as registry keys.
char boxTablesKey;
char classTablesKey;
char classTypesKey;
char boxMarkerKey;

void pushRegistryTable(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void newRegistryTable(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The box tables: the weak identity cache at [1] and each type's instance metatable at its
// type's slot (an array index, the quickest lookup). A new box needs both, so one registry
// lookup finds them.
constexpr int kObjectsSlot = kFirstMetatableSlot - 1;

}  // namespace

void install(lua_State* L) {
    newRegistryTable(L, &boxTablesKey);
    pushRegistryTable(L, &boxTablesKey);
    lua_newtable(L);  // the identity cache, weak in its values
    lua_newtable(L);
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    // Weak values let a box be collected while it is cached; its entry then goes and the next
    // lookup of that identity misses.
    lua_setmetatable(L, -2);
    lua_rawseti(L, -2, kObjectsSlot);
    lua_pop(L, 1);
    newRegistryTable(L, &classTablesKey);
    newRegistryTable(L, &classTypesKey);
}

bool pushCachedObject(lua_State* L, const void* identity) {
    pushObjectsTable(L);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    // Takes the cache out from under the result, so a hit adds one value to the stack and a miss,
    // after the pop, none.
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void pushObjectsTable(lua_State* L) {
    pushRegistryTable(L, &boxTablesKey);
    lua_rawgeti(L, -1, kObjectsSlot);
    lua_remove(L, -2);
}

// pushBox in TypeInfo.cpp relies on this order: the cache on top, the box tables one index below
// it.
void pushBoxTables(lua_State* L) {
    pushRegistryTable(L, &boxTablesKey);
    lua_rawgeti(L, -1, kObjectsSlot);
}

void cacheObject(lua_State* L, const void* identity, int idx) {
    // Made absolute before the pushes below shift relative indices: with 5 values on the stack, -1
    // becomes 5. Pseudo-indices are negative too and must not be passed.
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    pushObjectsTable(L);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, idx);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void pushMetatable(lua_State* L, const TypeInfo* type) {
    pushRegistryTable(L, &boxTablesKey);
    pushMetatableIn(L, lua_gettop(L), type);
    lua_remove(L, -2);
}

void pushMetatableIn(lua_State* L, int boxTables, const TypeInfo* type) {
    lua_rawgeti(L, boxTables, type->metatableSlot);
}

void setMetatable(lua_State* L, const TypeInfo* type) {
    // toBox may remember the address of the metatable replaced here; once that table is collected,
    // another could get the same address.
    forgetBoxLookups();
    markBoxMetatable(L, -1);
    pushRegistryTable(L, &boxTablesKey);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, type->metatableSlot);
    // Drops the box tables and the metatable itself; a caller that still needs it pushes a copy
    // first, as TypeInfo.cpp does.
    lua_pop(L, 2);
}

void markBoxMetatable(lua_State* L, int idx) {
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    lua_pushlightuserdata(L, &boxMarkerKey);
    lua_pushboolean(L, 1);
    lua_rawset(L, idx);
}

bool isBoxMetatable(lua_State* L, int idx) {
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    lua_pushlightuserdata(L, &boxMarkerKey);
    lua_rawget(L, idx);
    bool ours = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return ours;
}

void setClassTable(lua_State* L, const TypeInfo* type, int idx) {
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    pushRegistryTable(L, &classTablesKey);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_pushvalue(L, idx);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    pushRegistryTable(L, &classTypesKey);
    lua_pushvalue(L, idx);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

const TypeInfo* typeOfClassTable(lua_State* L, int idx) {
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    pushRegistryTable(L, &classTypesKey);
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    // A value that is no class table finds nil, which lua_touserdata turns into null.
    auto* type = static_cast<const TypeInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return type;
}

void pushClassTable(lua_State* L, const TypeInfo* type) {
    pushRegistryTable(L, &classTablesKey);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

}  // namespace bridge::registry
