#pragma once
// One descriptor per bound host class, linked to its base, and the userdata box that
// carries a host object into Lua. The same object always maps to the same userdata
// (a weak registry table keyed by the object's address), so identity is cheap and right.
#include <lua.hpp>

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Object.h"

namespace bridge {

struct TypeInfo {
    std::string name;      // class name in Lua
    std::string fullName;  // namespace-qualified, dots between parts
    const TypeInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;                   // this type's pointer -> base type's pointer
    engine::Object* (*asEngineObject)(void*) = nullptr;  // set for engine objects
    void* (*fromEngineObject)(engine::Object*) = nullptr;
    const void* (*identity)(void*) = nullptr;           // most-derived address, for the identity table
    bool (*equals)(void*, void*) = nullptr;             // value types compare by value
    std::string (*toString)(void*) = nullptr;
    bool isValue = false;                                // copied on every push, no identity
    bool bound = false;
    int metatableSlot = 0;  // where each VM keeps the instance metatable (an array index)

    bool isA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
};

// What a Lua userdata of ours holds.
struct Box {
    const TypeInfo* type;
    std::shared_ptr<void> keep;  // keeps the object alive while Lua holds it
    void* ptr;                   // the object, as a pointer of `type`

    engine::Object* engineObject() const { return type->asEngineObject ? type->asEngineObject(ptr) : nullptr; }
    bool isDestroyedEngineObject() const {
        engine::Object* o = engineObject();
        return o != nullptr && o->isDestroyed();
    }
};

// Converts the boxed pointer to a pointer of `target` (a base of the boxed type), or null.
void* castBox(const Box& box, const TypeInfo* target);

// A slot of its own for each new descriptor.
int nextMetatableSlot();

// The descriptor of T, created on first use.
template <class T>
TypeInfo& typeInfoOf() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.metatableSlot = nextMetatableSlot();
        t.name = typeid(T).name();
        t.fullName = t.name;
        if constexpr (std::is_polymorphic_v<T>) {
            t.identity = [](void* p) -> const void* { return dynamic_cast<const void*>(static_cast<T*>(p)); };
        } else {
            t.identity = [](void* p) -> const void* { return p; };
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            t.asEngineObject = [](void* p) -> engine::Object* { return static_cast<T*>(p); };
            t.fromEngineObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
        }
        return t;
    }();
    return info;
}

// The type's name in the script API: its Lua class name once bound. A host type that is
// never bound reaches the scripts as a bare userdata.
inline std::string luaTypeName(const TypeInfo& type) { return type.bound ? type.fullName : "userdata"; }

// Records T as bound under its Lua names; engine objects become findable by dynamic type.
void registerDynamicType(std::type_index type, TypeInfo* info);
const TypeInfo* findDynamicType(std::type_index type);

// Pushes a boxed object (nil for null or a destroyed engine object).
void pushBox(lua_State* L, const TypeInfo* type, std::shared_ptr<void> keep, void* ptr);
// The box at idx, or null when the slot holds something else.
Box* toBox(lua_State* L, int idx);

// Open while a bound call checks and converts its arguments: the metatable that checking
// an argument found to be a box metatable is recognised again by identity, so converting
// the same argument (or another of that type) skips the marker lookup. Box metatables stay
// in the registry for the VM's life, and replacing one or closing a VM forgets what was
// remembered, so no other table can take its address inside the scope; scopes nest, and
// outside one nothing is remembered.
class BoxLookupScope {
public:
    BoxLookupScope();
    ~BoxLookupScope();
    BoxLookupScope(const BoxLookupScope&) = delete;
    BoxLookupScope& operator=(const BoxLookupScope&) = delete;

private:
    uint64_t outer_;
};
// Forgets the box metatable a scope remembers: a type's metatable is being replaced, or a
// VM is closing, so the remembered table may be freed and its address reused.
void forgetBoxLookups();

template <class T>
void pushObject(lua_State* L, const std::shared_ptr<T>& object) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    T* raw = object.get();
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        engine::Object* base = raw;
        if (base->isDestroyed()) {
            lua_pushnil(L);
            return;
        }
        // Push under the most derived bound type so every member is reachable.
        if (const TypeInfo* dynamic = findDynamicType(typeid(*base)); dynamic && dynamic != &typeInfoOf<T>()) {
            if (void* p = dynamic->fromEngineObject(base)) {
                pushBox(L, dynamic, std::shared_ptr<void>(object, p), p);
                return;
            }
        }
    }
    pushBox(L, &typeInfoOf<T>(), std::shared_ptr<void>(object, raw), raw);
}

// Engine objects are reached through their shared ownership even from a raw pointer.
template <class T>
void pushObject(lua_State* L, T* object) {
    if constexpr (std::is_base_of_v<engine::Object, T>) {
        if (!object) {
            lua_pushnil(L);
            return;
        }
        auto owner = std::static_pointer_cast<T>(static_cast<engine::Object*>(object)->shared_from_this());
        pushObject(L, owner);
    } else {
        // A plain host object without known ownership: Lua must not outlive it.
        if (!object) {
            lua_pushnil(L);
            return;
        }
        pushBox(L, &typeInfoOf<T>(), std::shared_ptr<void>(std::shared_ptr<void>(), object), object);
    }
}

template <class T>
void pushValue(lua_State* L, const T& value) {
    auto copy = std::make_shared<T>(value);
    T* raw = copy.get();
    pushBox(L, &typeInfoOf<T>(), std::move(copy), raw);
}

// Reads a host object of type T (or a subclass). Null for nil, other kinds, or a
// destroyed engine object (which counts as nil).
template <class T>
T* toObject(lua_State* L, int idx) {
    Box* box = toBox(L, idx);
    if (!box || box->isDestroyedEngineObject()) return nullptr;
    return static_cast<T*>(castBox(*box, &typeInfoOf<T>()));
}

template <class T>
std::shared_ptr<T> toShared(lua_State* L, int idx) {
    Box* box = toBox(L, idx);
    if (!box || box->isDestroyedEngineObject()) return nullptr;
    T* p = static_cast<T*>(castBox(*box, &typeInfoOf<T>()));
    return p ? std::shared_ptr<T>(box->keep, p) : nullptr;
}

}  // namespace bridge
