#pragma once
// The bridge's tables in the Lua registry: the weak identity cache of pushed objects,
// the instance metatable of every bound type, and the class table to type map.
#include <lua.hpp>

namespace bridge {
struct TypeInfo;
}

namespace bridge::registry {

// The first array index of the instance metatables in a VM's box tables (TypeInfo's
// metatableSlot); the identity cache is below it.
constexpr int kFirstMetatableSlot = 2;

// Creates the bridge's registry tables in a fresh state.
void install(lua_State* L);

bool pushCachedObject(lua_State* L, const void* identity);  // pushes and returns true on a hit
void cacheObject(lua_State* L, const void* identity, int idx);
// Pushes the identity cache itself, for a caller that looks up and then fills one slot.
void pushObjectsTable(lua_State* L);
// Pushes the table of instance metatables and then the identity cache, for a new box,
// which needs both.
void pushBoxTables(lua_State* L);

void pushMetatable(lua_State* L, const TypeInfo* type);  // nil when none
// The same, from the table of instance metatables at `boxTables`.
void pushMetatableIn(lua_State* L, int boxTables, const TypeInfo* type);
void setMetatable(lua_State* L, const TypeInfo* type);   // pops the metatable
// Marks the table at idx as the metatable of a box.
void markBoxMetatable(lua_State* L, int idx);
bool isBoxMetatable(lua_State* L, int idx);

void setClassTable(lua_State* L, const TypeInfo* type, int idx);
const TypeInfo* typeOfClassTable(lua_State* L, int idx);
void pushClassTable(lua_State* L, const TypeInfo* type);  // nil when none

}  // namespace bridge::registry
