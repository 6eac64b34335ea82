#include "bridge/Registry.h"

#include "bridge/TypeInfo.h"

namespace bridge::registry {
namespace {

// Unique addresses used as registry keys.
char objectsKey;
char metatablesKey;
char classTablesKey;
char classTypesKey;
char boxMarkerKey;

void pushRegistryTable(lua_State* L, char* key) {
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void newRegistryTable(lua_State* L, char* key, const char* mode) {
    lua_pushlightuserdata(L, key);
    lua_newtable(L);
    if (mode) {
        lua_newtable(L);
        lua_pushstring(L, mode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_rawset(L, LUA_REGISTRYINDEX);
}

}  // namespace

void install(lua_State* L) {
    newRegistryTable(L, &objectsKey, "v");
    newRegistryTable(L, &metatablesKey, nullptr);
    newRegistryTable(L, &classTablesKey, nullptr);
    newRegistryTable(L, &classTypesKey, nullptr);
}

bool pushCachedObject(lua_State* L, const void* identity) {
    pushRegistryTable(L, &objectsKey);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    lua_remove(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

void pushObjectsTable(lua_State* L) { pushRegistryTable(L, &objectsKey); }

void cacheObject(lua_State* L, const void* identity, int idx) {
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    pushRegistryTable(L, &objectsKey);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, idx);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

void pushMetatable(lua_State* L, const TypeInfo* type) {
    pushRegistryTable(L, &metatablesKey);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void setMetatable(lua_State* L, const TypeInfo* type) {
    forgetBoxLookups();
    markBoxMetatable(L, -1);
    pushRegistryTable(L, &metatablesKey);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(type));
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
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
