#pragma once
// The process's VM as the Launcher starts it (every class bound, the host libraries, no
// main chunk), for fixtures that drive the script API; shut down with the fixture.
#include <optional>
#include <string>

#include "bridge/vm/Lua.h"
#include "script/startup/LuaHelper.h"

class ScriptVm {
public:
    // Chunks come from `loader` (none: no chunk is found).
    explicit ScriptVm(script::LuaHelper::AssetLoader loader = {}) {
        if (!loader) loader = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
        script::LuaHelper::setAssetLoader(std::move(loader));
    }
    ~ScriptVm() {
        script::Lua::Shutdown();
        script::LuaHelper::setAssetLoader({});
    }
    ScriptVm(const ScriptVm&) = delete;
    ScriptVm& operator=(const ScriptVm&) = delete;

    void start(bool loadMain = false) { script::LuaHelper::Instance().init(loadMain); }
    void run(const std::string& code) { script::Lua::luaState->doString(code, "=test"); }
    bridge::LuaValue eval(const std::string& expression) {
        auto results = script::Lua::luaState->doString("return " + expression, "=test");
        return results.empty() ? bridge::LuaValue() : results.front();
    }
    bool truthy(const std::string& expression) { return eval(expression).asBool(); }
};
