#include "bridge/TypeInfo.h"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

#include "bridge/Registry.h"

namespace bridge {
namespace {

std::mutex dynamicMutex;
std::unordered_map<std::type_index, TypeInfo*>& dynamicTypes() {
    static std::unordered_map<std::type_index, TypeInfo*> types;
    return types;
}

int collectBox(lua_State* L) {
    if (auto* box = static_cast<Box*>(lua_touserdata(L, 1))) box->~Box();
    return 0;
}

// Every class's instance metatable is created by the binder; a type pushed before it was
// bound (or never bound) gets a minimal one so that it is still collected properly.
void pushMetatable(lua_State* L, const TypeInfo* type, int boxTables = 0) {
    if (boxTables) registry::pushMetatableIn(L, boxTables, type);
    else registry::pushMetatable(L, type);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, collectBox);
    lua_setfield(L, -2, "__gc");
    lua_pushvalue(L, -1);
    registry::setMetatable(L, type);
}

}  // namespace

void* castBox(const Box& box, const TypeInfo* target) {
    void* p = box.ptr;
    for (const TypeInfo* t = box.type; t; t = t->base) {
        if (t == target) return p;
        if (!t->toBase) return nullptr;
        p = t->toBase(p);
    }
    return nullptr;
}

int nextMetatableSlot() {
    static std::atomic<int> next{registry::kFirstMetatableSlot};
    return next++;
}

void registerDynamicType(std::type_index type, TypeInfo* info) {
    std::lock_guard lock(dynamicMutex);
    dynamicTypes()[type] = info;
}

const TypeInfo* findDynamicType(std::type_index type) {
    std::lock_guard lock(dynamicMutex);
    auto it = dynamicTypes().find(type);
    return it == dynamicTypes().end() ? nullptr : it->second;
}

namespace {

// `boxTables`: where the caller has the registry's box tables (0: not on the stack).
void newBox(lua_State* L, const TypeInfo* type, std::shared_ptr<void> keep, void* ptr, int boxTables = 0) {
    void* memory = lua_newuserdata(L, sizeof(Box));
    new (memory) Box{type, std::move(keep), ptr};
    pushMetatable(L, type, boxTables);
    lua_setmetatable(L, -2);
}

}  // namespace

void pushBox(lua_State* L, const TypeInfo* type, std::shared_ptr<void> keep, void* ptr) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    const void* identity = type->isValue ? nullptr : type->identity(ptr);
    if (!identity) {
        newBox(L, type, std::move(keep), ptr);
        return;
    }
    // The box tables stay on the stack below the result: one registry lookup serves the
    // search, the metatable and, on a miss, the new entry.
    registry::pushBoxTables(L);
    const int objects = lua_gettop(L);
    const int boxTables = objects - 1;
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, objects);
    if (lua_type(L, -1) != LUA_TNIL) {
        lua_replace(L, boxTables);
        lua_settop(L, boxTables);
        // Seen before: keep the userdata, but upgrade it when now known as a subclass.
        auto* box = static_cast<Box*>(lua_touserdata(L, -1));
        if (box->type != type && type->isA(box->type)) {
            box->type = type;
            box->ptr = ptr;
            box->keep = std::move(keep);
            pushMetatable(L, type);
            lua_setmetatable(L, -2);
        }
        return;
    }
    lua_pop(L, 1);
    newBox(L, type, std::move(keep), ptr, boxTables);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, -2);
    lua_rawset(L, objects);
    lua_replace(L, boxTables);
    lua_settop(L, boxTables);
}

namespace {

// The last box metatable found inside the innermost open lookup scope (0: none is open).
struct LastBox {
    uint64_t scope = 0;
    const void* metatable = nullptr;
};
thread_local uint64_t openScope = 0;
thread_local uint64_t scopeCount = 0;
thread_local LastBox lastBox;

}  // namespace

BoxLookupScope::BoxLookupScope() : outer_(openScope) { openScope = ++scopeCount; }

void forgetBoxLookups() { lastBox = {}; }

BoxLookupScope::~BoxLookupScope() {
    openScope = outer_;
    lastBox = {};
}

Box* toBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
    if (!lua_getmetatable(L, idx)) return nullptr;
    const void* metatable = lua_topointer(L, -1);
    const bool remembered = openScope != 0 && lastBox.scope == openScope && lastBox.metatable == metatable;
    const bool ours = remembered || registry::isBoxMetatable(L, -1);
    lua_pop(L, 1);
    if (!ours) return nullptr;
    if (openScope != 0) lastBox = {openScope, metatable};
    return static_cast<Box*>(lua_touserdata(L, idx));
}

}  // namespace bridge
