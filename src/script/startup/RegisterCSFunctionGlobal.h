#pragma once
// Two global functions the scripts expect from the host.
#include <lua.hpp>

namespace script {

class RegisterCSFunctionGlobal {
public:
    // "CI_GetZoneID" returns 20001; "IS_EDITOR_PLAYING" returns false.
    static void init(lua_State* state);
};

}  // namespace script
