#pragma once
// Holds the script game table and forwards frame, physics, late-frame, pause, quit and
// gesture callbacks into it. Cached function references are filled on first use and
// refilled whenever they count as nil, so a missing function is looked up again on every
// call; they are never disposed here, so after a table swap the functions fetched from
// the first table keep being called (with the new table as their argument).
#include <memory>
#include <string>
#include <string_view>

#include "bridge/Bridge.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "host/single/Singleton.h"

namespace host {

class GameScene : public Singleton<GameScene> {
public:
    bridge::LuaFunction lua_update;
    bridge::LuaFunction lua_fixedUpdate;
    bridge::LuaFunction lua_lateUpdate;
    bridge::LuaFunction lua_shutDown;
    bridge::LuaFunction lua_si_sliding;
    bridge::LuaFunction lua_si_holding;
    bridge::LuaFunction lua_si_down;
    bridge::LuaFunction lua_si_up;
    bridge::LuaFunction lua_get_obj;
    bridge::LuaFunction lua_appPause;
    bridge::LuaTable _peerTable;

    void update() { forward(lua_update, "update"); }
    void fixedUpdate() { forward(lua_fixedUpdate, "fixedUpdate"); }
    void lateUpdate() { forward(lua_lateUpdate, "lateUpdate"); }
    void shutDown() { forward(lua_shutDown, "shutDown"); }
    void appPause(bool paused) { forward(lua_appPause, "app_pause", paused); }

    // Gesture lists of one frame, pushed as host objects.
    void si_down(const bridge::LuaValue& arg1) { forward(lua_si_down, "si_down", arg1); }
    void si_up(const bridge::LuaValue& arg1) { forward(lua_si_up, "si_up", arg1); }
    void si_holding(const bridge::LuaValue& arg1) { forward(lua_si_holding, "si_holding", arg1); }
    void si_sliding(const bridge::LuaValue& arg1) { forward(lua_si_sliding, "si_sliding", arg1); }

    // Asks the scripts for the engine object of a game id. Lua errors reach the caller.
    std::shared_ptr<engine::GameObject> get_obj(int32_t gid);

    void SetLuaPeer(const bridge::LuaTable& peerTable) { _peerTable = peerTable; }

    // Calls a named function of the game table, looked up afresh; false when there is no
    // table or no such function. Errors inside are logged, and the result is still true.
    bool CallLua(const std::string& funcName);
    bool CallLua(const std::string& funcName, const bridge::LuaValue& arg1);
    bool CallLua(const std::string& funcName, const bridge::LuaValue& arg1, const bridge::LuaValue& arg2);
    bool CallLua(const std::string& funcName, const bridge::LuaValue& arg1, const bridge::LuaValue& arg2,
                 const bridge::LuaValue& arg3);
    bool CallLua(const std::string& funcName, const bridge::LuaValue& arg1, const bridge::LuaValue& arg2,
                 const bridge::LuaValue& arg3, const bridge::LuaValue& arg4);

private:
    friend Singleton;
    GameScene() = default;

    // Fills `cache` from the table when it counts as nil, then calls it guarded.
    template <class... Args>
    void forward(bridge::LuaFunction& cache, const char* field, const Args&... args) {
        if (_peerTable.isNil()) return;
        if (cache.isNil()) cache = _peerTable.getFunction(field);
        guardedCall(cache, _peerTable, args...);
    }

    template <class... Args>
    bool callNamed(const std::string& funcName, const Args&... args);

    static constexpr std::string_view kUnknownError = "unknown exception in a game-table callback";

public:
    // Through the engine's guard: a Lua error goes to the script error report (the error
    // log) and the frame goes on. False when nothing was called.
    template <class... Args>
    static bool guardedCall(const bridge::LuaFunction& function, const Args&... args) {
        if (function.isNil()) return false;
        engine::Log::guarded([&] { function.call(args...); }, kUnknownError);
        return true;
    }
};

}  // namespace host
