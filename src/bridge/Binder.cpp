/*
 * Builds the Lua tables and metatables through which scripts reach bound C++ classes, modules,
 * functions and variables, and records module contents in the API registry. Tables pins a set of
 * Lua tables under role names, and the access closures capture those tables as upvalues. Instance
 * access runs through the metatable that buildInstanceMetatable makes, static access through the
 * one from installStaticAccess. A derived class finds its base's accessors in the base's
 * metatable, so bases must be bound first. ModuleBinder fills the tables for modules and static
 * classes.
 */
#include "bridge/Binder.h"

#include <cstdio>

namespace bridge {
namespace detail {
namespace {

// Its address is the key and its value is not used; as a light userdata the address cannot clash
// with another registry key.
char sharedMetaKey;  // registry table of metamethods shared by every class (Lua 5.1 only
                     // compares two userdata with __eq when both carry the same function)

int collect(lua_State* L) {
    // Lua owns and frees the userdata's memory, so only the destructor is run here.
    if (auto* box = static_cast<Box*>(lua_touserdata(L, 1))) box->~Box();
    return 0;
}

// An operand that is not a box makes the result false. Otherwise engine objects are compared
// first, then values of one type by its own equals, and what remains by identity.
int equals(lua_State* L) {
    Box* a = toBox(L, 1);
    Box* b = toBox(L, 2);
    bool same = false;
    if (a && b) {
        engine::Object* ea = a->engineObject();
        engine::Object* eb = b->engineObject();
        // One engine object is enough to enter this branch; against a box without one, ea and eb
        // differ and the result is false.
        if (ea || eb) {
            // Two destroyed engine objects are both "null", hence equal.
            same = ea == eb || (ea && eb && ea->isDestroyed() && eb->isDestroyed());
        } else if (a->type == b->type && a->type->equals) {
            same = a->type->equals(a->ptr, b->ptr);
        } else {
            // The two types may differ here: boxes are equal when both identity functions give the
            // same result for their pointers.
            same = a->type->identity(a->ptr) == b->type->identity(b->ptr);
        }
    }
    lua_pushboolean(L, same);
    return 1;
}

int toString(lua_State* L) {
    Box* box = toBox(L, 1);
    if (!box) {
        lua_pushstring(L, "?");
        return 1;
    }
    std::string text = toStringOf(box->type, box->ptr);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Leaves one function on the stack. `f` is used only the first time a name is asked for; later
// calls return the stored function, because pushing a C function again in Lua 5.1 would create a
// distinct value and __eq would not match across classes.
void pushShared(lua_State* L, const char* name, lua_CFunction f) {
    lua_pushlightuserdata(L, &sharedMetaKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushlightuserdata(L, &sharedMetaKey);
        lua_pushvalue(L, -2);
        // Takes the key and the copied table off the stack and leaves the new table on top, the
        // same state as when it was found.
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushcfunction(L, f);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, name);
    }
    // Drops the shared table from beneath the function.
    lua_remove(L, -2);
}

// obj.key: the class table chain (methods, static members), then the getters chain.
int instanceIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    // Upvalue 1 is the class table and upvalue 2 the getters. The lookups are not raw, so the
    // metatables of both tables can lead on to the base class.
    lua_gettable(L, lua_upvalueindex(1));
    // A method or static member therefore wins over a getter of the same name.
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    // Returning no value makes an unknown key read as nil.
    return 0;
}

// obj.key = value: only through a setter.
int instanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    // A function found here may come from a base class, since the setters table chains to the
    // base's.
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    Box* box = toBox(L, 1);
    return luaL_error(L, "field or property %s of %s cannot be set", lua_tostring(L, 2),
                      box ? box->type->fullName.c_str() : "?");
}

// Class.key for a missing key: a static getter (its table chains to the base's), else the
// base class table (inherited methods and functions).
int staticIndex(lua_State* L) {
    // Lua calls this only when the key is not in the class table itself. Upvalue 1 holds the
    // static getters, upvalue 2 the base class table or nil.
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (lua_isfunction(L, -1)) {
        lua_call(L, 0, 1);
        return 1;
    }
    lua_pop(L, 1);
    if (lua_istable(L, lua_upvalueindex(2))) {
        lua_pushvalue(L, 2);
        // This lookup can trigger the base's own __index, so the search climbs one class at a
        // time.
        lua_gettable(L, lua_upvalueindex(2));
        return 1;
    }
    return 0;
}

// Class.key = value: a static setter; a bound variable without one is read-only; any other
// key becomes a plain field (scripts may extend class tables).
int staticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(1));
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, 3);
        lua_call(L, 1, 0);
        return 0;
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    // A getter without a setter marks a read-only variable. Storing the key as a plain field would
    // hide the getter from then on.
    if (!lua_isnil(L, -1))
        return luaL_error(L, "field or property %s of %s cannot be set", lua_tostring(L, 2),
                          lua_tostring(L, lua_upvalueindex(3)));
    lua_pop(L, 1);
    // After the pops the stack is table, key, value again, as rawset expects. An ordinary set
    // would call this function again without end.
    lua_rawset(L, 1);
    return 0;
}

}  // namespace

// The type's own toString comes first, then the engine object's text, with "null" for a destroyed
// one, and last the type name with the address.
std::string toStringOf(const TypeInfo* type, void* p) {
    if (type->toString) return type->toString(p);
    if (type->asEngineObject) {
        engine::Object* o = type->asEngineObject(p);
        return o->isDestroyed() ? "null" : o->toString();
    }
    char address[32];
    std::snprintf(address, sizeof address, "%p", p);
    return type->fullName + ": " + address;
}

void bindAt(const Overloads& overloads, const std::string& fullName, const TypeInfo* receiver) {
    for (const auto& o : overloads) o->bindAt(fullName, receiver);
}

std::vector<SignatureSource> signaturesOf(const Overloads& overloads) {
    std::vector<SignatureSource> out;
    // The lambda copies `o` and asks for the signature only when it is called, by which time the
    // class names are settled.
    for (const auto& o : overloads) out.push_back([o] { return o->signature(); });
    return out;
}

// The whole overload set becomes one Lua function, so adding an overload later means pushing a new
// function.
void pushOverloads(lua_State* L, const std::string& fullName, const Overloads& overloads) {
    Method method;
    method.fullName = fullName;
    for (const auto& o : overloads) method.overloads.push_back(o);
    pushMethod(L, std::move(method));
}

Tables::~Tables() {
    // Releasing the references needs the Lua state, so it must still be open when this object is
    // destroyed.
    for (auto& [role, ref] : refs_) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
}

void Tables::pin(const char* role, int idx) {
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
    lua_pushvalue(L_, idx);
    int ref = luaL_ref(L_, LUA_REGISTRYINDEX);
    auto [it, fresh] = refs_.emplace(role, ref);
    // emplace keeps an existing entry, so the old reference is released and the new one put in its
    // place; otherwise the old table would stay in the registry.
    if (!fresh) {
        luaL_unref(L_, LUA_REGISTRYINDEX, it->second);
        it->second = ref;
    }
}

void Tables::push(const char* role) const {
    auto it = refs_.find(role);
    // Exactly one value is pushed either way, nil for a role that was not pinned.
    if (it == refs_.end()) lua_pushnil(L_);
    else lua_rawgeti(L_, LUA_REGISTRYINDEX, it->second);
}

// Leaves the child table on the stack. `parentIdx` must not count from the top, because two values
// are pushed before it is used again. An existing table is reused, so a module can be extended in
// several steps; a value that is not a table is replaced.
void pushChildTable(lua_State* L, int parentIdx, const std::string& name) {
    lua_getfield(L, parentIdx, name.c_str());
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, parentIdx, name.c_str());
}

// Both indices must count from the bottom of the stack, as values are pushed in between; a
// `baseClassIdx` of 0 means no base. The getters and setters must be pinned beforehand, since the
// closures capture whatever push yields at this moment.
void installStaticAccess(lua_State* L, int idx, Tables& tables, int baseClassIdx, const std::string& fullName) {
    lua_newtable(L);
    tables.push("staticGetters");
    if (baseClassIdx) lua_pushvalue(L, baseClassIdx);
    else lua_pushnil(L);
    lua_pushcclosure(L, staticIndex, 2);
    lua_setfield(L, -2, "__index");
    tables.push("staticSetters");
    tables.push("staticGetters");
    // Upvalue 3 serves only the error message of staticNewIndex.
    lua_pushlstring(L, fullName.data(), fullName.size());
    lua_pushcclosure(L, staticNewIndex, 3);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, idx);
}

void buildInstanceMetatable(lua_State* L, const TypeInfo* type, Tables& tables) {
    int top = lua_gettop(L);
    // Inherited getters and setters resolve through the base's tables.
    if (type->base) {
        registry::pushMetatable(L, type->base);
        // Without the base's metatable there is nothing to chain to, so binding stops with an
        // error that names both classes.
        if (!lua_istable(L, -1)) {
            lua_settop(L, top);
            luaL_error(L, "base class %s of %s must be bound first", type->base->fullName.c_str(), type->fullName.c_str());
            return;
        }
        int baseMeta = lua_gettop(L);
        for (const char* role : {"getters", "setters", "staticGetters", "staticSetters"}) {
            tables.push(role);
            lua_newtable(L);
            // Each role table gets a metatable whose __index is the base's table of the same role,
            // stored in the base metatable under a dotted name such as ".getters". A key missing
            // here is then looked up in the base, and so on upwards.
            lua_getfield(L, baseMeta, (std::string(".") + role).c_str());
            lua_setfield(L, -2, "__index");
            lua_setmetatable(L, -2);
            lua_pop(L, 1);
        }
    }
    lua_newtable(L);
    int meta = lua_gettop(L);
    tables.push("table");
    tables.push("getters");
    // The push order fixes the upvalue numbers that instanceIndex reads: class table first,
    // getters second.
    lua_pushcclosure(L, instanceIndex, 2);
    lua_setfield(L, meta, "__index");
    tables.push("setters");
    lua_pushcclosure(L, instanceNewIndex, 1);
    lua_setfield(L, meta, "__newindex");
    pushShared(L, "__eq", equals);
    lua_setfield(L, meta, "__eq");
    pushShared(L, "__tostring", toString);
    lua_setfield(L, meta, "__tostring");
    pushShared(L, "__gc", collect);
    lua_setfield(L, meta, "__gc");
    // Stored for classes derived from this one, which look for these names in the loop above. The
    // dot keeps them apart from metamethod names.
    for (const char* role : {"getters", "setters", "staticGetters", "staticSetters"}) {
        tables.push(role);
        lua_setfield(L, meta, (std::string(".") + role).c_str());
    }
    lua_pushstring(L, type->fullName.c_str());
    lua_setfield(L, meta, "__name");
    // The copy is for registry::setMetatable; the settop after it restores the stack to its height
    // on entry.
    lua_pushvalue(L, meta);
    registry::setMetatable(L, type);
    lua_settop(L, top);
}

// The role's table must be pinned already, as rawset needs a table below the key and the value.
void setField(lua_State* L, Tables& tables, const char* role, const std::string& name,
              const std::string& fullName, const Overloads& overloads) {
    tables.push(role);
    lua_pushlstring(L, name.data(), name.size());
    pushOverloads(L, fullName, overloads);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

}  // namespace detail

// The root binder stands for the global table and has an empty full name, which api() turns into
// "_G".
ModuleBinder::ModuleBinder(lua_State* L) : L_(L), kind_(ApiEntry::Kind::Module), tables_(std::make_unique<detail::Tables>(L)) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    tables_->pin("table", -1);
    lua_pop(L, 1);
}

// Leaves the "table" role unpinned; module() pins it before the child is used.
ModuleBinder::ModuleBinder(lua_State* L, std::string fullName, ApiEntry::Kind kind)
    : L_(L), fullName_(std::move(fullName)), kind_(kind), tables_(std::make_unique<detail::Tables>(L)) {}

ModuleBinder ModuleBinder::module(const std::string& name) {
    // Inside Engine the name UI gives Engine.UI; at the root it stays UI.
    ModuleBinder child(L_, fullName_.empty() ? name : fullName_ + "." + name, ApiEntry::Kind::Module);
    pushTable();
    detail::pushChildTable(L_, lua_gettop(L_), name);
    child.tables_->pin("table", -1);
    lua_pop(L_, 2);
    // Called for its effect: the module is registered even if nothing is ever added to it.
    child.api();
    return child;
}

ModuleBinder ModuleBinder::staticClass(const std::string& name) {
    ModuleBinder child = module(name);
    child.kind_ = ApiEntry::Kind::StaticClass;
    // module() has already registered the entry as a Module, and entry() keeps the kind of a known
    // name, so it is changed directly here.
    child.api().kind = ApiEntry::Kind::StaticClass;
    return child;
}

// Looks the entry up afresh on each call, because a kept reference could dangle once further
// entries are added.
ApiEntry& ModuleBinder::api() const { return ApiRegistry::instance().entry(kind_, fullName_.empty() ? "_G" : fullName_); }

void ModuleBinder::addFunction(const std::string& name, detail::Overloads overloads) {
    detail::bindAt(overloads, fullName_.empty() ? name : fullName_ + "." + name, nullptr);
    // Overloads gather by name over several calls. The function pushed below covers the whole set
    // and replaces the earlier one in the table.
    auto& all = functions_[name];
    all.insert(all.end(), overloads.begin(), overloads.end());
    pushTable();
    lua_pushlstring(L_, name.data(), name.size());
    detail::pushOverloads(L_, fullName_.empty() ? name : fullName_ + "." + name, all);
    // A raw set bypasses staticNewIndex, which the table may already have from addVariable.
    lua_rawset(L_, -3);
    lua_pop(L_, 1);
    auto& entry = api();
    // A known function has its overloads replaced with the full set, so adding one does not list
    // the earlier ones twice.
    for (auto& m : entry.members)
        if (m.name == name && m.kind == ApiMember::Kind::StaticMethod) {
            m.overloads = detail::signaturesOf(all);
            return;
        }
    entry.members.push_back({ApiMember::Kind::StaticMethod, name, detail::signaturesOf(all), false});
}

ModuleBinder& ModuleBinder::rawFunction(const std::string& name, lua_CFunction f, std::string_view signature) {
    auto overload = std::make_shared<RawOverload>(f);
    // A raw C function has no C++ types to read a signature from, so the text supplies it.
    overload->describe(signature);
    addFunction(name, {std::move(overload)});
    return *this;
}

void ModuleBinder::addVariable(const std::string& name, detail::Overloads getter, detail::Overloads setter) {
    // The metatable is installed with the first variable, so a module that has only functions
    // stays a plain table. Both role tables must be pinned before installStaticAccess, or its
    // closures would capture nil.
    if (!staticAccess_) {
        for (const char* role : {"staticGetters", "staticSetters"}) {
            lua_newtable(L_);
            tables_->pin(role, -1);
            lua_pop(L_, 1);
        }
        pushTable();
        detail::installStaticAccess(L_, lua_gettop(L_), *tables_, 0, fullName_);
        lua_pop(L_, 1);
        staticAccess_ = true;
    }
    std::string owner = fullName_.empty() ? "" : fullName_ + ".";
    detail::setField(L_, *tables_, "staticGetters", name, owner + "get_" + name, getter);
    // Without a setter nothing is stored, and an assignment from a script then ends in the
    // read-only error of staticNewIndex.
    if (!setter.empty()) detail::setField(L_, *tables_, "staticSetters", name, owner + "set_" + name, setter);
    api().members.push_back({ApiMember::Kind::StaticProperty, name, detail::signaturesOf(getter), !setter.empty()});
}

}  // namespace bridge
