#include "script/lib/LuaStateCheck.h"

#include <stdexcept>

#include "engine/log/Log.h"

namespace script {

bool CheckLuaState(lua_State* state, lua_State* expected) {
    if (state == expected) return true;
    // An error object on the exception log, as the engine reports exceptions.
    engine::Log::exception(std::runtime_error("lua state not correct!"));
    return false;
}

}  // namespace script
