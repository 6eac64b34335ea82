/*
 * Resets the host's static state around each test and feeds the VM from memory. A test registers
 * sources with chunk(), starts the VM with startVm() or through the Launcher, and then runs code
 * with lua() and reads values with global(). Requested addresses are recorded, found or not.
 */
#pragma once
// A started engine with a Lua VM whose chunks come from an in-memory table of sources,
// addressed as the chunk reader maps them.
#include <map>
#include <string>

#include "content/config/Assets.h"
#include "engine/app/Application.h"
#include "host/boot/Subsystems.h"
#include "host/game/GameScene.h"
#include "host/game/LuaPeer.h"
#include "script/startup/LuaHelper.h"
#include "bridge/vm/Lua.h"
#include "support/EngineTest.h"

class HostTest : public EngineTest {
protected:
    HostTest() {
        runtimes.add<host::Subsystems>();
        host::GameScene::DestroyInstance();
        host::LuaPeer::clearListeners();
        content::Assets::reset();
        script::LuaHelper::setAssetLoader([this](const std::string& address) -> std::optional<std::string> {
            asked.push_back(address);
            auto it = chunks.find(address);
            if (it == chunks.end()) return std::nullopt;
            return it->second;
        });
    }
    ~HostTest() override {
        script::Lua::Shutdown();
        host::GameScene::DestroyInstance();
        // The loader captures this fixture, so it must be removed before the fixture is gone.
        script::LuaHelper::setAssetLoader({});
        script::LuaHelper::setSourceLocator({});
    }

    static std::string address(const std::string& name) { return "Assets/Libraries/LuaScripts_64/" + name + ".bytes"; }
    void chunk(const std::string& name, const std::string& source) { chunks[address(name)] = source; }

    // Starts the VM as the Launcher does, without the entry chunk.
    void startVm() { script::LuaHelper::Instance().init(false); }
    void lua(const std::string& code) { script::Lua::luaState->doString(code, "=test"); }
    // The text is placed after "return", so an expression works as well as a name. Only the first
    // result is kept, and no result gives an empty value.
    bridge::LuaValue global(const std::string& name) {
        auto results = script::Lua::luaState->doString("return " + name);
        return results.empty() ? bridge::LuaValue() : results.front();
    }
    double number(const std::string& expression) { return global(expression).asNumber(); }

    std::map<std::string, std::string> chunks;
    std::vector<std::string> asked;
};
