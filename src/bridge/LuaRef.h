#pragma once
// Handles that pin a Lua value in the registry. A handle counts as nil when it is absent
// or its reference is not positive; two handles are equal when both references are equal
// and positive. Copies share one pin; disposing (or dropping the last copy) releases it.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bridge {

class LuaValue;
class LuaFunction;

// Shared by every reference into one VM; cleared when the VM is disposed so that late
// handles neither touch a dead state nor release anything.
struct StateHandle {
    lua_State* L = nullptr;
    int messageHandler = 0;  // registry reference of the protected calls' message handler
};

class LuaRef {
public:
    LuaRef() = default;
    // Pins the value at idx (nil pins nothing).
    LuaRef(std::shared_ptr<StateHandle> state, int idx);

    int reference() const { return pin_ ? pin_->ref : 0; }
    bool isNil() const { return !pin_ || pin_->ref <= 0 || !pin_->state || !pin_->state->L; }
    explicit operator bool() const { return !isNil(); }
    void dispose();
    lua_State* state() const { return isNil() ? nullptr : pin_->state->L; }
    const std::shared_ptr<StateHandle>& stateHandle() const;
    // Pushes the pinned value (nil when the handle counts as nil).
    void push(lua_State* L) const {
        if (isNil()) lua_pushnil(L);
        else lua_rawgeti(L, LUA_REGISTRYINDEX, pin_->ref);
    }

    friend bool operator==(const LuaRef& a, const LuaRef& b) {
        return a.reference() > 0 && a.reference() == b.reference() && a.state() == b.state();
    }

protected:
    struct Pin {
        std::shared_ptr<StateHandle> state;
        int ref = 0;
        ~Pin();
    };
    std::shared_ptr<Pin> pin_;
};

// True when the handle is absent or counts as nil.
inline bool countsAsNil(const LuaRef* ref) { return ref == nullptr || ref->isNil(); }

class LuaTable : public LuaRef {
public:
    using LuaRef::LuaRef;
    // The field as a function reference: none for nil, an error for any other kind.
    LuaFunction getFunction(const std::string& name) const;
    LuaValue get(const std::string& name) const;
    void set(const std::string& name, const LuaValue& value) const;
    // Every pair, in the VM's own order.
    void forEachPair(const std::function<void(const LuaValue& key, const LuaValue& value)>& visit) const;
};

class LuaFunction : public LuaRef {
public:
    using LuaRef::LuaRef;

    // 0 to 4 arguments, pushed by their static kind; Lua errors throw LuaException.
    template <class... Args>
        requires(sizeof...(Args) <= 4)
    void call(const Args&... args) const;

    // Calls with a list of arguments and returns every result.
    std::vector<LuaValue> invoke(const std::vector<LuaValue>& args) const;

    // The explicit protocol: beginPCall, pushArg..., pcall, check (the result), endPCall.
    // pcall keeps `results` results (missing ones are nil), so the top one is the first the
    // function returned. Calls nest: a call made while another is open (the function calling
    // back into the host, which calls it again) has its own stack base.
    void beginPCall() const;
    template <class T>
    void pushArg(const T& value) const;
    void pcall(int results = 1) const;
    template <class T>
    T check() const;
    void endPCall() const;

private:
    mutable std::vector<int> callBases_;  // one per open explicit call, innermost last
};

// One explicit call of `function`, begun here and ended when the scope is left, also when
// the call throws, so every begin has its end:
//
//   PCallScope call(f);
//   f.pushArg(x);
//   f.pcall();
//   return f.check<int>();
class PCallScope {
public:
    explicit PCallScope(const LuaFunction& function) : function_(function) { function_.beginPCall(); }
    ~PCallScope() { function_.endPCall(); }
    PCallScope(const PCallScope&) = delete;
    PCallScope& operator=(const PCallScope&) = delete;

private:
    const LuaFunction& function_;
};

}  // namespace bridge
