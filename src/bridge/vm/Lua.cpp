/*
 * Owns the start, use and shutdown of the process's one script VM. Prepare builds the state and
 * hooks up logging and chunk reading, Initialize starts it, and then Load runs chunks while Call
 * looks up a global function and invokes it. Shutdown disposes the state and clears the shared
 * pointer that the other methods test first.
 */
#include "bridge/vm/Lua.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "bridge/vm/LuaConst.h"

namespace script {
namespace {

// The socket library is not part of this host; a script that asks for it gets a clear error.
int socketUnavailable(lua_State* L) {
    // require hands the module name to its loader as the first argument, so one function can serve
    // both preloaded names. luaL_error does not return.
    return luaL_error(L, "module %s is not available in this host", lua_tostring(L, 1));
}

void routeLog(bridge::BridgeLogSeverity severity, const std::string& message, const std::string&) {
    switch (severity) {
        case bridge::BridgeLogSeverity::Error: engine::Log::error(message); break;
        case bridge::BridgeLogSeverity::Warning: engine::Log::warning(message); break;
        case bridge::BridgeLogSeverity::Message: engine::Log::info(message); break;
        // Any other severity is logged as an exception, wrapped because that call is given an
        // exception object rather than text.
        default: engine::Log::exception(std::runtime_error(message)); break;
    }
}

}  // namespace

void Lua::Prepare() {
    luaState = std::make_unique<bridge::LuaState>();
    if (LuaConst::openLuaSocket) {
        engine::Log::info("开启lua socket成功 ================================ ");
        luaState->beginPreload();
        luaState->registerPreload("socket.core", socketUnavailable);
        luaState->registerPreload("mime.core", socketUnavailable);
        luaState->endPreload();
    }
    if (!LuaConst::debuggerDir.empty()) luaState->addSearchPath(LuaConst::debuggerDir);
    luaState->setDirectLogging(false);
    luaState->setLogHandler(routeLog);
    luaState->setTop(0);
    // The reader is looked up on every read, so it may be installed after Prepare.
    luaState->setChunkReader([](const std::string& name) -> std::optional<std::string> {
        return FileReader ? FileReader(name) : std::nullopt;
    });
    // Lua takes a leading "@" to mean that the chunk name is a file name, and messages then show
    // it without the "@".
    luaState->setSourceNamer([](const std::string& name) { return SourceName ? SourceName(name) : "@" + name; });
}

void Lua::Initialize() {
    if (luaState) luaState->start();
}

void Lua::Shutdown() {
    if (!luaState) return;
    luaState->dispose();
    luaState.reset();
}

bool Lua::Load(const std::string& path) {
    // Load throws without a state, whereas GetFunction and Call then give an empty result.
    if (!luaState) throw bridge::LuaException("the Lua VM is not running");
    luaState->doFile(path);
    return true;
}

bridge::LuaFunction Lua::GetFunction(const std::string& name) {
    return luaState ? luaState->getFunction(name, true) : bridge::LuaFunction();
}

bridge::LuaValue Lua::Call(const std::string& name, const std::vector<bridge::LuaValue>& args) {
    bridge::LuaFunction function = GetFunction(name);
    if (function.isNil()) return {};
    std::vector<bridge::LuaValue> results = function.invoke(args);
    function.dispose();
    if (results.empty()) return {};
    if (results.size() == 1) return results.front();
    return bridge::LuaValue(std::move(results));
}

}  // namespace script
