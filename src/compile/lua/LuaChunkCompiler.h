#pragma once
// Lua scripts become chunks at pack time. Every script is compiled once to check it (a
// syntax error fails the pack with the script's name and line). The 64-bit chunk is LuaJIT
// bytecode made by the LuaJIT library the host itself links, so its flavour (two-slot
// frames of 64-bit builds) is the one the host's VM reads; the 32-bit chunk is the source
// text, which any VM loads (a 32-bit VM refuses 64-bit bytecode and none is built here).
//
// LuaJIT writes the keys of constant tables in hash order, and its string hashes are
// seeded per VM, so its dumps differ from run to run; the compiler puts those keys in a
// fixed order (BytecodeCanonicalizer), so the same script gives the same bytes.
#include <string>

#include "compile/ScriptCompiler.h"

namespace pack {

// `chunkName` is the name the host's chunk reader gives the script ("demo/game"); the
// bytecode carries it (as "@demo/game") for error messages and tracebacks.
CompiledChunk compileLuaChunk(const std::string& source, const std::string& chunkName);
// Only the syntax check.
CompiledChunk checkLuaSource(const std::string& source, const std::string& chunkName);

// The two above as the packer's script compiler.
class LuaScripts final : public ScriptCompiler {
public:
    CompiledChunk compile(const std::string& source, const std::string& chunkName, bool bytecode) const override {
        return bytecode ? compileLuaChunk(source, chunkName) : checkLuaSource(source, chunkName);
    }
};

}  // namespace pack
