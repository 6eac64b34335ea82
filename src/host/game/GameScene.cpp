/*
 * Implements the calls into the script game table that need a result or take a function name at
 * run time. get_obj keeps its function in a cache and lets errors out to the caller, while the
 * CallLua overloads share callNamed, which fetches the function anew, runs it guarded and releases
 * it.
 */
#include "host/game/GameScene.h"

namespace host {

std::shared_ptr<engine::GameObject> GameScene::get_obj(int32_t gid) {
    if (_peerTable.isNil()) return nullptr;
    if (lua_get_obj.isNil()) lua_get_obj = _peerTable.getFunction("get_obj");
    if (lua_get_obj.isNil()) return nullptr;
    bridge::PCallScope call(lua_get_obj);
    // The table goes first, so a script function declared with a colon receives it as self and gid
    // as its first named parameter.
    lua_get_obj.pushArg(_peerTable);
    lua_get_obj.pushArg(gid);
    lua_get_obj.pcall();
    return lua_get_obj.check<std::shared_ptr<engine::GameObject>>();
}

// Arguments go by their run-time kind, after the table.
template <class... Args>
bool GameScene::callNamed(const std::string& funcName, const Args&... args) {
    if (_peerTable.isNil()) return false;
    bridge::LuaFunction function = _peerTable.getFunction(funcName);
    if (function.isNil()) return false;
    engine::Log::guarded([&] { function.invoke({bridge::LuaValue(_peerTable), args...}); }, kUnknownError);
    // This reference belongs to the one call, unlike the cached ones, so it is released here; the
    // guard keeps a Lua error from skipping this step.
    function.dispose();
    return true;
}

bool GameScene::CallLua(const std::string& funcName) { return callNamed(funcName); }
bool GameScene::CallLua(const std::string& funcName, const bridge::LuaValue& arg1) { return callNamed(funcName, arg1); }
bool GameScene::CallLua(const std::string& funcName, const bridge::LuaValue& arg1, const bridge::LuaValue& arg2) {
    return callNamed(funcName, arg1, arg2);
}
bool GameScene::CallLua(const std::string& funcName, const bridge::LuaValue& arg1, const bridge::LuaValue& arg2,
                        const bridge::LuaValue& arg3) {
    return callNamed(funcName, arg1, arg2, arg3);
}
bool GameScene::CallLua(const std::string& funcName, const bridge::LuaValue& arg1, const bridge::LuaValue& arg2,
                        const bridge::LuaValue& arg3, const bridge::LuaValue& arg4) {
    return callNamed(funcName, arg1, arg2, arg3, arg4);
}

}  // namespace host
