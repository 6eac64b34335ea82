#pragma once
// The VM state: creation, start, disposal, chunks, globals and references. Every chunk is
// read through the host's chunk reader, except names containing "emmy_core" (the editor
// debugger), which the state reads itself from its search paths.
#include <lua.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/LuaRef.h"
#include "bridge/LuaValue.h"

namespace bridge {

enum class BridgeLogSeverity { Message, Warning, Error, Assert, Exception };

class LuaState {
public:
    using ChunkReader = std::function<std::optional<std::string>(const std::string& name)>;
    // The name a chunk is loaded under, which error messages and tracebacks show.
    using SourceNamer = std::function<std::string(const std::string& name)>;
    using LogHandler = std::function<void(BridgeLogSeverity, const std::string& message, const std::string& stackTrace)>;
    using BinderFn = void (*)(lua_State*);

    // Creates the state: standard libraries open, require wired to the chunk reader.
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* raw() const { return handle_->L; }
    const std::shared_ptr<StateHandle>& handle() const { return handle_; }
    bool started() const { return started_; }
    bool disposed() const { return handle_->L == nullptr; }

    void start();
    void dispose();

    void setTop(int top);
    void addSearchPath(const std::string& directory);
    void setChunkReader(ChunkReader reader) { reader_ = std::move(reader); }
    const ChunkReader& chunkReader() const { return reader_; }
    // Without a namer a chunk read for `name` is loaded as "@name".
    void setSourceNamer(SourceNamer namer) { sourceNamer_ = std::move(namer); }
    std::string chunkName(const std::string& name) const;

    // Runs the chunk `name` (read through the chunk reader); Lua errors throw LuaException.
    void doFile(const std::string& name);
    // Runs `code` under the chunk name `chunkName`; returns every result.
    std::vector<LuaValue> doString(const std::string& code, const std::string& chunkName = "chunk");
    // Loads the chunk's bytes: the reader's (or, for "emmy_core", the search paths').
    std::optional<std::string> readChunk(const std::string& name) const;

    LuaFunction getFunction(const std::string& name, bool logMiss = true) const;
    LuaTable getTable(const std::string& name, bool logMiss = true) const;
    LuaTable newTable() const;

    // Preloaded modules: registered between begin and end (the pair marks the binding pass).
    void beginPreload();
    void registerPreload(const std::string& module, lua_CFunction loader);
    void endPreload();

    // Runs the binders of every bound class, once, before the start.
    void bindAll(const std::vector<BinderFn>& binders);

    // Where the bridge's own messages go. With direct logging on they also reach stderr.
    void setLogHandler(LogHandler handler) { logHandler_ = std::move(handler); }
    void setDirectLogging(bool on) { directLogging_ = on; }
    void log(BridgeLogSeverity severity, const std::string& message) const;

    static LuaState* fromRaw(lua_State* L);

private:
    std::shared_ptr<StateHandle> handle_;
    ChunkReader reader_;
    SourceNamer sourceNamer_;
    LogHandler logHandler_;
    bool directLogging_ = true;
    bool started_ = false;
    std::vector<std::string> searchPaths_;
};

}  // namespace bridge
