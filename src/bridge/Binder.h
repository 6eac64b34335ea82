#pragma once
// Binds host classes into Lua.
//
//   bridge::ModuleBinder root(L);                         // the globals
//   root.module("Engine")
//       .klass<GameObject, Object>("GameObject")
//       .constructors([](std::string name) { return GameObject::create(name); })
//       .method("SetActive", &GameObject::setActive)
//       .property("name", &GameObject::name, &GameObject::setName);
//
// A static class is a library table (functions and variables); an instantiable class is a
// class table linked to its base's, so inherited members resolve and type tests see the
// hierarchy. Several callables under one name form one overloaded Lua function that takes
// the first overload, in declaration order, whose parameter count and types fit.
#include <lua.hpp>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bridge/ApiRegistry.h"
#include "bridge/Invoke.h"
#include "bridge/Registry.h"

namespace bridge {

namespace detail {

using Overloads = std::vector<std::shared_ptr<Overload>>;

// Callables, each optionally preceded by its description (see parseSignature).
template <class... F>
Overloads makeOverloads(F... fs) {
    Overloads list;
    const char* description = nullptr;
    auto add = [&](auto f) {
        if constexpr (std::is_convertible_v<decltype(f), const char*>) {
            description = f;
        } else {
            std::shared_ptr<Overload> overload = makeOverload(std::move(f));
            if (description) overload->describe(description);
            description = nullptr;
            list.push_back(std::move(overload));
        }
    };
    (add(std::move(fs)), ...);
    return list;
}

// Tells each callable where it is bound (see Overload::bindAt).
void bindAt(const Overloads& overloads, const std::string& fullName, const TypeInfo* receiver);

std::vector<SignatureSource> signaturesOf(const Overloads& overloads);

// Pushes one Lua function dispatching over `overloads`.
void pushOverloads(lua_State* L, const std::string& fullName, const Overloads& overloads);

// The tables behind one module or class, pinned in the registry while binding.
class Tables {
public:
    explicit Tables(lua_State* L) : L_(L) {}
    ~Tables();
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    void pin(const char* role, int idx);  // pins the table at idx under a role name
    void push(const char* role) const;
    bool has(const char* role) const { return refs_.count(role) != 0; }

private:
    lua_State* L_;
    std::map<std::string, int> refs_;
};

// Creates (or finds) the nested table `name` in the table at idx and pushes it.
void pushChildTable(lua_State* L, int parentIdx, const std::string& name);
// Gives the table at idx a metatable that serves static variables from the tables
// "getters"/"setters" of `tables` (and falls back to `baseClassIdx` when not 0).
void installStaticAccess(lua_State* L, int idx, Tables& tables, int baseClassIdx, const std::string& fullName);
// Builds the instance metatable of `type`, linked to its base's.
void buildInstanceMetatable(lua_State* L, const TypeInfo* type, Tables& tables);

void setField(lua_State* L, Tables& tables, const char* role, const std::string& name,
              const std::string& fullName, const Overloads& overloads);

}  // namespace detail

template <class T, class Base>
class ClassBinder;
template <class E>
class EnumBinder;

// A namespace (nested module table) or a static class (library table).
class ModuleBinder {
public:
    // The globals table.
    explicit ModuleBinder(lua_State* L);
    ModuleBinder(ModuleBinder&&) = default;

    const std::string& fullName() const { return fullName_; }
    lua_State* state() const { return L_; }

    // A nested namespace, created on first use.
    ModuleBinder module(const std::string& name);
    // A static class: a library table inside this module.
    ModuleBinder staticClass(const std::string& name);
    template <class T, class Base = void>
    ClassBinder<T, Base> klass(const std::string& name);
    template <class E>
    EnumBinder<E> enumeration(const std::string& name);

    template <class... F>
    ModuleBinder& function(const std::string& name, F... overloads) {
        addFunction(name, detail::makeOverloads(std::move(overloads)...));
        return *this;
    }
    template <class G>
    ModuleBinder& variable(const std::string& name, G getter) {
        addVariable(name, detail::makeOverloads(std::move(getter)), {});
        return *this;
    }
    template <class G, class S>
    ModuleBinder& variable(const std::string& name, G getter, S setter) {
        addVariable(name, detail::makeOverloads(std::move(getter)), detail::makeOverloads(std::move(setter)));
        return *this;
    }
    template <class V>
    ModuleBinder& constant(const std::string& name, const V& value) {
        pushTable();
        bridge::push(L_, value);
        lua_setfield(L_, -2, name.c_str());
        lua_pop(L_, 1);
        api().members.push_back({ApiMember::Kind::Constant, name, {[] { return Signature{{}, StackOf<V>::luaType()}; }}, false});
        return *this;
    }
    // A function in the standard Lua C form, with its signature as parseSignature reads it.
    ModuleBinder& rawFunction(const std::string& name, lua_CFunction f, std::string_view signature);

    void pushTable() const { tables_->push("table"); }

private:
    ModuleBinder(lua_State* L, std::string fullName, ApiEntry::Kind kind);
    void addFunction(const std::string& name, detail::Overloads overloads);
    void addVariable(const std::string& name, detail::Overloads getter, detail::Overloads setter);
    ApiEntry& api() const;

    lua_State* L_;
    std::string fullName_;
    ApiEntry::Kind kind_;
    std::unique_ptr<detail::Tables> tables_;
    std::map<std::string, detail::Overloads> functions_;
    bool staticAccess_ = false;

    template <class T, class Base>
    friend class ClassBinder;
    template <class E>
    friend class EnumBinder;
};

namespace detail {
std::string toStringOf(const TypeInfo* type, void* p);
}

template <class T, class Base = void>
class ClassBinder {
public:
    ClassBinder(ModuleBinder& parent, const std::string& name)
        : L_(parent.L_), tables_(std::make_unique<detail::Tables>(parent.L_)) {
        TypeInfo& type = typeInfoOf<T>();
        type.name = name;
        type.fullName = parent.fullName_.empty() ? name : parent.fullName_ + "." + name;
        type.bound = true;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "a bound base must be a base class");
            type.base = &typeInfoOf<Base>();
            type.toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        if constexpr (BindAsValue<T>::value) {
            type.isValue = true;
            if constexpr (requires(const T& a, const T& b) { a == b; })
                type.equals = [](void* a, void* b) { return *static_cast<T*>(a) == *static_cast<T*>(b); };
        }
        if constexpr (std::is_polymorphic_v<T>) registerDynamicType(typeid(T), &type);
        type_ = &type;
        fullName_ = type.fullName;
        ApiRegistry::instance().entry(ApiEntry::Kind::Class, fullName_, type.base ? type.base->fullName : "");

        // The class table, visible in the parent module.
        parent.pushTable();
        int parentIdx = lua_gettop(L_);
        detail::pushChildTable(L_, parentIdx, name);
        int classIdx = lua_gettop(L_);
        tables_->pin("table", classIdx);
        registry::setClassTable(L_, type_, classIdx);
        for (const char* role : {"getters", "setters", "staticGetters", "staticSetters"}) {
            lua_newtable(L_);
            tables_->pin(role, -1);
            lua_pop(L_, 1);
        }
        int baseIdx = 0;
        if (type.base) {
            registry::pushClassTable(L_, type.base);
            baseIdx = lua_gettop(L_);
        }
        // The instance metatable first: it links this class's static tables to the base's.
        detail::buildInstanceMetatable(L_, type_, *tables_);
        detail::installStaticAccess(L_, classIdx, *tables_, baseIdx, fullName_);
        lua_settop(L_, parentIdx - 1);
    }
    ClassBinder(ClassBinder&&) = default;

    // Public constructors reachable as New; `names` names their parameters.
    template <class... A>
    ClassBinder& constructor(const char* names = "") {
        return constructors(names, [](A... a) { return std::make_shared<T>(std::forward<A>(a)...); });
    }
    // Factories returning the new object (shared); each is one overload of New.
    template <class... F>
    ClassBinder& constructors(F... factories) {
        auto list = detail::makeOverloads(std::move(factories)...);
        return add("table", "New", ApiMember::Kind::Constructor, std::move(list));
    }
    // Parameter names (and the types the host cannot tell) may precede each callable:
    //   .method("SetParent", "parent", f1, "parent, worldPositionStays", f2)
    template <class... F>
    ClassBinder& method(const std::string& name, F... overloads) {
        return add("table", name, ApiMember::Kind::Method, detail::makeOverloads(std::move(overloads)...));
    }
    template <class... F>
    ClassBinder& staticMethod(const std::string& name, F... overloads) {
        return add("table", name, ApiMember::Kind::StaticMethod, detail::makeOverloads(std::move(overloads)...));
    }
    template <class... F>
    ClassBinder& metamethod(const std::string& name, F... overloads) {
        auto list = detail::makeOverloads(std::move(overloads)...);
        registry::pushMetatable(L_, type_);
        detail::pushOverloads(L_, fullName_ + "." + name, list);
        lua_setfield(L_, -2, name.c_str());
        lua_pop(L_, 1);
        member(ApiMember::Kind::Metamethod, name, list, false);
        return *this;
    }
    template <class G>
    ClassBinder& property(const std::string& name, G getter) {
        return addProperty(name, detail::makeOverloads(std::move(getter)), {}, false);
    }
    template <class G, class S>
    ClassBinder& property(const std::string& name, G getter, S setter) {
        return addProperty(name, detail::makeOverloads(std::move(getter)), detail::makeOverloads(std::move(setter)), false);
    }
    template <class M>
    ClassBinder& field(const std::string& name, M T::*member) {
        return property(name, [member](T& self) -> M { return self.*member; },
                        [member](T& self, M value) { self.*member = std::move(value); });
    }
    template <class M>
    ClassBinder& readonlyField(const std::string& name, M T::*member) {
        return property(name, [member](T& self) -> M { return self.*member; });
    }
    template <class G>
    ClassBinder& staticProperty(const std::string& name, G getter) {
        return addProperty(name, detail::makeOverloads(std::move(getter)), {}, true);
    }
    template <class G, class S>
    ClassBinder& staticProperty(const std::string& name, G getter, S setter) {
        return addProperty(name, detail::makeOverloads(std::move(getter)), detail::makeOverloads(std::move(setter)), true);
    }
    // The text form used by tostring().
    ClassBinder& toString(std::string (*f)(T&)) {
        static std::string (*text)(T&) = nullptr;
        text = f;
        type_->toString = [](void* p) { return text(*static_cast<T*>(p)); };
        return *this;
    }

private:
    ClassBinder& add(const char* role, const std::string& name, ApiMember::Kind kind, detail::Overloads list) {
        detail::bindAt(list, fullName_ + "." + name, kind == ApiMember::Kind::Method ? type_ : nullptr);
        auto& all = overloads_[name];
        all.insert(all.end(), list.begin(), list.end());
        detail::setField(L_, *tables_, role, name, fullName_ + "." + name, all);
        member(kind, name, all, false);
        return *this;
    }
    ClassBinder& addProperty(const std::string& name, detail::Overloads getter, detail::Overloads setter, bool isStatic) {
        detail::setField(L_, *tables_, isStatic ? "staticGetters" : "getters", name, fullName_ + ".get_" + name, getter);
        if (!setter.empty())
            detail::setField(L_, *tables_, isStatic ? "staticSetters" : "setters", name, fullName_ + ".set_" + name, setter);
        member(isStatic ? ApiMember::Kind::StaticProperty : ApiMember::Kind::Property, name, getter, !setter.empty());
        return *this;
    }
    void member(ApiMember::Kind kind, const std::string& name, const detail::Overloads& list, bool writable) {
        ApiRegistry::instance().setMember(fullName_, {kind, name, detail::signaturesOf(list), writable});
    }

    lua_State* L_;
    TypeInfo* type_ = nullptr;
    std::string fullName_;
    std::unique_ptr<detail::Tables> tables_;
    std::map<std::string, detail::Overloads> overloads_;
};

// Enum values as integer constants in a table named after the enum.
template <class E>
class EnumBinder {
public:
    EnumBinder(ModuleBinder& parent, const std::string& name) : L_(parent.L_) {
        fullName_ = parent.fullName_.empty() ? name : parent.fullName_ + "." + name;
        parent.pushTable();
        detail::pushChildTable(L_, lua_gettop(L_), name);
        ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
        lua_pop(L_, 1);
        ApiRegistry::instance().entry(ApiEntry::Kind::Enum, fullName_);
    }
    ~EnumBinder() {
        if (ref_ > 0) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
    }
    EnumBinder(EnumBinder&& other) noexcept : L_(other.L_), fullName_(std::move(other.fullName_)), ref_(other.ref_) {
        other.ref_ = 0;
    }

    EnumBinder& value(const std::string& name, E v) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
        lua_pushinteger(L_, static_cast<lua_Integer>(v));
        lua_setfield(L_, -2, name.c_str());
        lua_pop(L_, 1);
        ApiRegistry::instance().setMember(fullName_, {ApiMember::Kind::Constant, name, {fixedSignature({{}, "integer"})}, false});
        return *this;
    }

private:
    lua_State* L_;
    std::string fullName_;
    int ref_ = 0;
};

template <class T, class Base>
ClassBinder<T, Base> ModuleBinder::klass(const std::string& name) {
    return ClassBinder<T, Base>(*this, name);
}

template <class E>
EnumBinder<E> ModuleBinder::enumeration(const std::string& name) {
    return EnumBinder<E>(*this, name);
}

}  // namespace bridge
