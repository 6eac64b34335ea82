#include "script/lib/LuaStateCheck.h"

#include "engine/log/Log.h"

namespace script {

bool CheckLuaState(lua_State* state, lua_State* expected) {
    if (state == expected) return true;
    engine::Log::error("lua state not correct!");
    return false;
}

}  // namespace script
