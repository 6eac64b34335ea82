#pragma once
// The facade that owns the process's only VM state. Every part of the host that needs
// the VM reaches it through here.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/Bridge.h"

namespace script {

class Lua {
public:
    using Reader = std::function<std::optional<std::string>(const std::string& chunkName)>;

    static inline std::unique_ptr<bridge::LuaState> luaState;
    // The chunk reader that the bridge consults for every chunk.
    static inline Reader FileReader;
    // The name each chunk read by FileReader is loaded under (what messages and tracebacks
    // show); none: "@" and the chunk name.
    static inline std::function<std::string(const std::string& chunkName)> SourceName;

    // Creates and configures the state: no file-system search of its own, the bridge's
    // log routed to the engine log by severity, the stack emptied.
    static void Prepare();
    // Starts the state; from here chunks can run.
    static void Initialize();
    // Disposes the state once; a second call does nothing.
    static void Shutdown();

    // Runs the chunk `path`; errors are raised.
    static bool Load(const std::string& path);
    // The global function of that name, or none (a miss is logged by the bridge).
    static bridge::LuaFunction GetFunction(const std::string& name);
    // Calls the global function `name`: none when missing or returning nothing, the value
    // when it returns one, the list of values when it returns more. Errors are raised.
    static bridge::LuaValue Call(const std::string& name, const std::vector<bridge::LuaValue>& args = {});

    static lua_State* raw() { return luaState ? luaState->raw() : nullptr; }
};

}  // namespace script
