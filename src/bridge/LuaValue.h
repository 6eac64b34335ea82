#pragma once
// A Lua value held by the host, for calls whose arguments and results are only known at
// run time (argument lists, result lists, table enumeration).
#include <lua.hpp>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "bridge/LuaRef.h"
#include "bridge/TypeInfo.h"

namespace bridge {

struct HostObject {
    const TypeInfo* type = nullptr;
    std::shared_ptr<void> keep;
    void* ptr = nullptr;
};

class LuaValue {
public:
    using List = std::vector<LuaValue>;
    enum class Kind { Nil, Boolean, Number, String, Table, Function, Object, Other, List };

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : value_(b) {}
    LuaValue(int n) : value_(static_cast<double>(n)) {}
    LuaValue(long n) : value_(static_cast<double>(n)) {}
    LuaValue(long long n) : value_(static_cast<double>(n)) {}
    LuaValue(unsigned n) : value_(static_cast<double>(n)) {}
    LuaValue(double n) : value_(n) {}
    LuaValue(float n) : value_(static_cast<double>(n)) {}
    LuaValue(const char* s) : value_(std::string(s)) {}
    LuaValue(std::string s) : value_(std::move(s)) {}
    LuaValue(LuaTable t) : value_(std::move(t)) {}
    LuaValue(LuaFunction f) : value_(std::move(f)) {}
    LuaValue(HostObject o) : value_(std::move(o)) {}
    LuaValue(List list) : value_(std::make_shared<List>(std::move(list))) {}
    template <class T>
    LuaValue(const std::shared_ptr<T>& object) {
        if (object) value_ = HostObject{&typeInfoOf<T>(), object, object.get()};
    }

    Kind kind() const;
    bool isNil() const { return kind() == Kind::Nil; }
    bool asBool() const;  // Lua truthiness
    double asNumber() const;
    const std::string& asString() const;
    const LuaTable& asTable() const;
    const LuaFunction& asFunction() const;
    const HostObject& asObject() const;
    const List& asList() const;
    // For objects: the object as T, or null.
    template <class T>
    T* as() const {
        if (kind() != Kind::Object) return nullptr;
        const auto& o = asObject();
        Box box{o.type, o.keep, o.ptr};
        return static_cast<T*>(castBox(box, &typeInfoOf<T>()));
    }

    // Pushes by run-time kind. Lists push as an array table. Pushing needs no state handle:
    // pinned values push from their own pins.
    void push(lua_State* L) const;
    void push(lua_State* L, const std::shared_ptr<StateHandle>&) const { push(L); }
    static LuaValue read(lua_State* L, int idx, const std::shared_ptr<StateHandle>& state);
    // False when reading the value at idx surely pins nothing (nil, booleans, numbers,
    // strings), so the read needs no state handle.
    static bool readPins(lua_State* L, int idx);

private:
    // Kinds Lua has that the host only pins (userdata of others, threads): kept as a table ref.
    struct Other {
        LuaRef ref;
    };
    std::variant<std::monostate, bool, double, std::string, LuaTable, LuaFunction, HostObject, Other,
                 std::shared_ptr<List>>
        value_;
};

}  // namespace bridge
