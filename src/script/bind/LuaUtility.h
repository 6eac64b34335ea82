#pragma once
// Object-validity, type and clock functions added to the scripts' UtilProxy table
// (created as an empty global table when missing): IsValideObject, IsValideUObject,
// GetType, IsType, GetTime and GetLuaGCSize. VM start-up calls Init after the VM has
// started; the state check against the VM facade is the caller's (registerLibrary).
#include <lua.hpp>

namespace script {

class LuaUtility {
public:
    static void Init(lua_State* state);
    // The short class name of the value at idx: its host type's, or the name the host's
    // runtime gives a plain Lua value ("Double", "String", ...).
    static const char* typeName(lua_State* state, int idx);
};

}  // namespace script
