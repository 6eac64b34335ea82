/*
 * Pins Lua values in the registry, and reads, writes and calls them through those pins. An
 * operation first asks state() for the VM and quits quietly when it is null, otherwise it pushes
 * the pinned value and works on the Lua stack. Table operations and invoke() restore the stack
 * height before returning, while the explicit call protocol leaves its slots in place until
 * endPCall().
 */
#include "bridge/LuaError.h"
#include "bridge/ProtectedCall.h"
#include "bridge/Stack.h"

namespace bridge {

LuaRef::LuaRef(std::shared_ptr<StateHandle> state, int idx) {
    if (!state || !state->L) return;
    lua_State* L = state->L;
    lua_pushvalue(L, idx);
    // luaL_ref pops the copy pushed above, so the caller's slot stays and the stack is level even
    // for nil, which yields a negative reference.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    if (ref <= 0) return;  // nil pins nothing
    pin_ = std::make_shared<Pin>();
    pin_->state = std::move(state);
    pin_->ref = ref;
}

LuaRef::Pin::~Pin() {
    if (ref > 0 && state && state->L) luaL_unref(state->L, LUA_REGISTRYINDEX, ref);
}

void LuaRef::dispose() {
    if (!pin_) return;
    if (pin_->ref > 0 && pin_->state && pin_->state->L) luaL_unref(pin_->state->L, LUA_REGISTRYINDEX, pin_->ref);
    // The pin is shared, so zeroing it turns the other copies nil and stops ~Pin from releasing
    // twice: if a and b share reference 7, a.dispose() frees 7 and b.isNil() becomes true.
    pin_->ref = 0;
    pin_.reset();
}

const std::shared_ptr<StateHandle>& LuaRef::stateHandle() const {
    static const std::shared_ptr<StateHandle> none;
    return pin_ ? pin_->state : none;
}

// --- LuaTable ---

LuaFunction LuaTable::getFunction(const std::string& name) const {
    lua_State* L = state();
    if (!L) return {};
    push(L);
    lua_getfield(L, -1, name.c_str());
    int type = lua_type(L, -1);
    if (type == LUA_TNIL) {
        lua_pop(L, 2);
        return {};
    }
    if (type != LUA_TFUNCTION) {
        lua_pop(L, 2);
        throw LuaException("field " + name + " is a " + lua_typename(L, type) + ", not a function");
    }
    LuaFunction f(stateHandle(), -1);
    lua_pop(L, 2);
    return f;
}

LuaValue LuaTable::get(const std::string& name) const {
    lua_State* L = state();
    if (!L) return {};
    push(L);
    lua_getfield(L, -1, name.c_str());
    LuaValue v = LuaValue::read(L, -1, stateHandle());
    lua_pop(L, 2);
    return v;
}

void LuaTable::set(const std::string& name, const LuaValue& value) const {
    lua_State* L = state();
    if (!L) return;
    push(L);
    value.push(L, stateHandle());
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
}

void LuaTable::forEachPair(const std::function<void(const LuaValue&, const LuaValue&)>& visit) const {
    lua_State* L = state();
    if (!L) return;
    int top = lua_gettop(L);
    push(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        LuaValue key = LuaValue::read(L, -2, stateHandle());
        LuaValue value = LuaValue::read(L, -1, stateHandle());
        // Only the value is popped, because lua_next needs the key on top to find the next pair;
        // visit must leave the stack height as it found it.
        lua_pop(L, 1);
        visit(key, value);
    }
    lua_settop(L, top);
}

// --- LuaFunction ---

std::vector<LuaValue> LuaFunction::invoke(const std::vector<LuaValue>& args) const {
    lua_State* L = state();
    if (!L) return {};
    int base = lua_gettop(L);
    pushMessageHandler(L, *pin_->state);
    push(L);
    for (const auto& a : args) a.push(L, stateHandle());
    protectedCall(L, base, static_cast<int>(args.size()), LUA_MULTRET);
    std::vector<LuaValue> results;
    int top = lua_gettop(L);
    // The handler still sits at base + 1: with base 3 and two results at 5 and 6, the count is 6 -
    // 3 - 1 = 2.
    results.reserve(top - base - 1);
    for (int i = base + 2; i <= top; ++i) results.push_back(LuaValue::read(L, i, stateHandle()));
    lua_settop(L, base);
    return results;
}

void LuaFunction::beginPCall() const {
    lua_State* L = state();
    if (!L) return;
    // The base lives in this object, not in the shared pin, so begin and end must go through the
    // same handle.
    callBases_.push_back(lua_gettop(L));
    pushMessageHandler(L, *pin_->state);
    push(L);
}

void LuaFunction::pcall(int results) const {
    lua_State* L = state();
    if (!L || callBases_.empty()) return;
    int base = callBases_.back();
    // With base 5, handler at 6, function at 7 and arguments at 8 and 9, this gives 9 - 5 - 2 = 2.
    int nargs = lua_gettop(L) - base - 2;  // above the handler and the function
    protectedCall(L, base, nargs, results);
}

void LuaFunction::endPCall() const {
    if (callBases_.empty()) return;
    int base = callBases_.back();
    callBases_.pop_back();
    if (lua_State* L = state()) lua_settop(L, base);
}

}  // namespace bridge
