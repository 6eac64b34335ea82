/*
 * Moves values between Lua stack slots and a variant held by the host. read() copies booleans,
 * numbers and strings, carries boxed host objects over with their owner, and pins the remaining
 * kinds in the registry; push() does the reverse and adds one stack slot. The typed accessors do
 * not throw on a mismatch but return a neutral value, by reference to a static where the result is
 * a reference.
 */
#include "bridge/LuaValue.h"

#include <stdexcept>

namespace bridge {

LuaValue::Kind LuaValue::kind() const {
    // The cases are positions in the variant's type list, so reordering that list means changing
    // this switch and the one in push().
    switch (value_.index()) {
        case 0: return Kind::Nil;
        case 1: return Kind::Boolean;
        case 2: return Kind::Number;
        case 3: return Kind::String;
        // A table or function whose pin was disposed, or whose VM is closed, reports Nil although
        // the variant still holds the handle.
        case 4: return std::get<LuaTable>(value_).isNil() ? Kind::Nil : Kind::Table;
        case 5: return std::get<LuaFunction>(value_).isNil() ? Kind::Nil : Kind::Function;
        case 6: return Kind::Object;
        case 7: return Kind::Other;
        default: return Kind::List;
    }
}

bool LuaValue::asBool() const {
    switch (kind()) {
        case Kind::Nil: return false;
        case Kind::Boolean: return std::get<bool>(value_);
        // As in Lua, 0 and the empty string are true.
        default: return true;
    }
}

double LuaValue::asNumber() const {
    if (auto* n = std::get_if<double>(&value_)) return *n;
    if (auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
    // Strings are not parsed, so "12" gives 0, while the boolean true gives 1.
    return 0;
}

const std::string& LuaValue::asString() const {
    static const std::string empty;
    auto* s = std::get_if<std::string>(&value_);
    return s ? *s : empty;
}

const LuaTable& LuaValue::asTable() const {
    static const LuaTable none;
    auto* t = std::get_if<LuaTable>(&value_);
    return t ? *t : none;
}

const LuaFunction& LuaValue::asFunction() const {
    static const LuaFunction none;
    auto* f = std::get_if<LuaFunction>(&value_);
    return f ? *f : none;
}

const HostObject& LuaValue::asObject() const {
    static const HostObject none;
    auto* o = std::get_if<HostObject>(&value_);
    return o ? *o : none;
}

const LuaValue::List& LuaValue::asList() const {
    static const List empty;
    auto* l = std::get_if<std::shared_ptr<List>>(&value_);
    return l && *l ? **l : empty;
}

void LuaValue::push(lua_State* L) const {
    switch (value_.index()) {
        case 0: lua_pushnil(L); break;
        case 1: lua_pushboolean(L, std::get<bool>(value_)); break;
        case 2: lua_pushnumber(L, std::get<double>(value_)); break;
        case 3: {
            const auto& s = std::get<std::string>(value_);
            // The explicit length keeps zero bytes inside the string.
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case 4: std::get<LuaTable>(value_).push(L); break;
        case 5: std::get<LuaFunction>(value_).push(L); break;
        case 6: {
            const auto& o = std::get<HostObject>(value_);
            pushBox(L, o.type, o.keep, o.ptr);
            break;
        }
        case 7: std::get<Other>(value_).ref.push(L); break;
        default: {
            const auto& list = asList();
            lua_createtable(L, static_cast<int>(list.size()), 0);
            for (size_t i = 0; i < list.size(); ++i) {
                list[i].push(L);
                // Lua arrays start at 1, so element 0 goes to index 1. lua_rawseti pops the
                // element, which leaves the table on top for the next round; a nil element leaves
                // a hole.
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
        }
    }
}

// Must stay in step with read(): a type that read() pins has to give true here. True means only
// that it may pin, since a boxed userdata also gives true.
bool LuaValue::readPins(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
        case LUA_TNONE:
        case LUA_TBOOLEAN:
        case LUA_TNUMBER:
        case LUA_TSTRING: return false;
        default: return true;
    }
}

LuaValue LuaValue::read(lua_State* L, int idx, const std::shared_ptr<StateHandle>& state) {
    // Makes the index absolute, so later pushes do not shift it: with five slots, -1 becomes 5 and
    // -2 becomes 4. Pseudo-indices are negative too, so idx must be a real stack position.
    idx = idx < 0 ? lua_gettop(L) + idx + 1 : idx;
    switch (lua_type(L, idx)) {
        case LUA_TNIL:
        case LUA_TNONE: return {};
        case LUA_TBOOLEAN: return LuaValue(lua_toboolean(L, idx) != 0);
        case LUA_TNUMBER: return LuaValue(static_cast<double>(lua_tonumber(L, idx)));
        case LUA_TSTRING: {
            size_t n = 0;
            // lua_tolstring rewrites a number in place, so it is reached for real strings only; a
            // converted key would confuse lua_next in forEachPair().
            const char* s = lua_tolstring(L, idx, &n);
            return LuaValue(std::string(s, n));
        }
        case LUA_TTABLE: return LuaValue(LuaTable(state, idx));
        case LUA_TFUNCTION: return LuaValue(LuaFunction(state, idx));
        case LUA_TUSERDATA:
            if (Box* box = toBox(L, idx)) {
                // The host receives nil instead of a pointer to a destroyed object.
                if (box->isDestroyedEngineObject()) return {};
                return LuaValue(HostObject{box->type, box->keep, box->ptr});
            }
            [[fallthrough]];
        default: {
            LuaValue v;
            // Userdata that is not a box lands here along with threads; the host can hold such a
            // value and push it back, but not look inside.
            v.value_ = Other{LuaRef(state, idx)};
            return v;
        }
    }
}

}  // namespace bridge
