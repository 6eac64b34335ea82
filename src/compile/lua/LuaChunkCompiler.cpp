/*
 * Compiles one script in a Lua state of its own, which loads the source but never runs it. Both
 * public functions go through compile() and differ only in whether a success yields canonical
 * bytecode or the source itself. A failure leaves ok false and puts the reason in error.
 */
#include "compile/lua/LuaChunkCompiler.h"

#include <lua.hpp>

#include "compile/BytecodeCanonicalizer.h"

namespace pack {
namespace {

class CompilerState {
public:
    CompilerState() : L_(luaL_newstate()) {}
    ~CompilerState() {
        if (L_) lua_close(L_);
    }
    CompilerState(const CompilerState&) = delete;
    CompilerState& operator=(const CompilerState&) = delete;
    lua_State* get() const { return L_; }

private:
    lua_State* L_;
};

// lua_dump calls this for each piece it writes; returning 0 tells it to go on.
int appendToString(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

CompiledChunk compile(const std::string& source, const std::string& chunkName, bool dump) {
    CompiledChunk chunk;
    CompilerState state;
    lua_State* L = state.get();
    if (!L) {
        chunk.error = "cannot start a Lua state";
        return chunk;
    }
    // Sources only: a file that already holds bytecode would bypass the check.
    if (!source.empty() && source.front() == '\x1b') {
        chunk.error = chunkName + ": holds bytecode; the packer takes Lua source";
        return chunk;
    }
    // The "@" marks the name as a file's, so messages begin "demo/game:3:" rather than quoting the
    // source.
    const std::string name = "@" + chunkName;
    if (luaL_loadbuffer(L, source.data(), source.size(), name.c_str()) != 0) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        chunk.error = message ? std::string(message, length) : "cannot compile";
        return chunk;
    }
    if (!dump) {
        chunk.ok = true;
        chunk.bytes = source;
        return chunk;
    }
    if (lua_dump(L, appendToString, &chunk.bytes) != 0 || !canonicalizeBytecode(chunk.bytes, chunk.error)) {
        // error is still empty when lua_dump itself failed, because canonicalizeBytecode was then
        // not reached.
        if (chunk.error.empty()) chunk.error = "cannot write bytecode";
        chunk.error = chunkName + ": " + chunk.error;
        // A failed dump may already have written part of the chunk.
        chunk.bytes.clear();
        return chunk;
    }
    chunk.ok = true;
    return chunk;
}

}  // namespace

CompiledChunk compileLuaChunk(const std::string& source, const std::string& chunkName) {
    return compile(source, chunkName, true);
}

CompiledChunk checkLuaSource(const std::string& source, const std::string& chunkName) {
    return compile(source, chunkName, false);
}

}  // namespace pack
