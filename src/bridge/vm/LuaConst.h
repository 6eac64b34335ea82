#pragma once
// The script bridge's configuration record: seven settings, readable and writable by the
// scripts. Directories are where a developer's machine keeps sources and tools; the
// running host reads chunks only through its chunk reader.
#include <string>

namespace script {

struct LuaConst {
    static inline std::string luaDir = "Assets/Libraries/LuaScripts";
    static inline std::string bridgeDir = "Assets/Libraries/Bridge";
    static inline std::string osDir = "";
    static inline std::string luaResDir = "Lua";
    static inline std::string debuggerDir = "";  // where the editor debugger (emmy_core) lives
    static inline bool openLuaSocket = false;
    static inline bool openLuaDebugger = false;
};

}  // namespace script
