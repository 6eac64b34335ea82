#pragma once
// How the asset compiler turns a Lua script into what its bundle entry holds. It links no
// Lua of its own: whoever compiles hands in the script compiler (the CLI hands the packer and
// simulation mode the LuaJIT one of compile/lua).
#include <string>

namespace pack {

struct CompiledChunk {
    bool ok = false;
    std::string bytes;
    std::string error;  // the compiler's message ("demo/game:3: '=' expected near 'x'")
};

class ScriptCompiler {
public:
    virtual ~ScriptCompiler() = default;
    // `chunkName` is the name the host's chunk reader gives the script ("demo/game"). With
    // `bytecode` the chunk is compiled code, otherwise the source itself once it compiles.
    virtual CompiledChunk compile(const std::string& source, const std::string& chunkName, bool bytecode) const = 0;
};

}  // namespace pack
