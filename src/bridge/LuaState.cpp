/*
 * Creates and closes a Lua VM, loads chunks into it and hands out pinned globals. The constructor
 * stores the LuaState's address in the registry, so C functions that receive just a lua_State*
 * find their way back through fromRaw(). Both require and doFile() take their bytes from
 * readChunk() and their displayed name from chunkName(), while doString() is given its code
 * directly. References share handle_, and dispose() clears its L before closing the VM, which
 * turns them all nil at once.
 */
#include "bridge/LuaState.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/CFunctions.h"
#include "bridge/LuaError.h"
#include "bridge/ProtectedCall.h"
#include "bridge/Registry.h"
#include "bridge/ScriptErrors.h"
#include "bridge/Stack.h"

namespace bridge {
namespace {

// The address is the registry key, not the value, so it cannot collide with string keys or with
// the integer references of luaL_ref.
char stateKey;

// Turns a module name into a chunk path: "game.ui.Panel" becomes "game/ui/Panel". doFile() does
// not do this, so its callers pass the path form.
std::string slashes(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    return name;
}

// package.loaders entry: modules come from the host's chunk reader. A host error inside the
// reader becomes a Lua error with its message.
int loadModule(lua_State* L) {
    std::string name = luaL_checkstring(L, 1);
    LuaState* state = LuaState::fromRaw(L);
    std::string path = slashes(name);
    std::optional<std::string> bytes;
    std::string chunkName;
    catchHostErrors(L, [&] {
        if (state) bytes = state->readChunk(path);
        if (bytes) chunkName = state->chunkName(path);
        return 0;
    });
    // A searcher reports a miss by returning a string, which require adds to its final error text.
    // A LuaState that was not found also ends here, since bytes stays empty.
    if (!bytes) {
        lua_pushfstring(L, "\n\tno chunk '%s' from the host's chunk reader", path.c_str());
        return 1;
    }
    // A chunk that exists but does not compile raises its error, so require stops there instead of
    // reporting the module as not found. On success the compiled function is left on top for
    // require to run.
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str()) != 0) return lua_error(L);
    return 1;
}

// Type tests and null checks for scripts: bridge.isa(obj, Class), bridge.typename(obj),
// bridge.isnull(obj) (true for nil and destroyed engine objects).
int isa(lua_State* L) {
    Box* box = toBox(L, 1);
    const TypeInfo* type = lua_istable(L, 2) ? registry::typeOfClassTable(L, 2) : nullptr;
    // Anything that is not a box, or a second argument that is not a class table, gives false
    // rather than an error.
    lua_pushboolean(L, box && type && box->type->isA(type));
    return 1;
}

int typeName(lua_State* L) {
    if (Box* box = toBox(L, 1)) lua_pushstring(L, box->type->fullName.c_str());
    else lua_pushstring(L, luaL_typename(L, 1));
    return 1;
}

int isNull(lua_State* L) {
    Box* box = toBox(L, 1);
    // A destroyed engine object is still a box on the Lua side and so not equal to nil, which is
    // why scripts need this test.
    lua_pushboolean(L, lua_isnoneornil(L, 1) || (box && box->isDestroyedEngineObject()));
    return 1;
}

}  // namespace

std::shared_ptr<StateHandle> stateHandleOf(lua_State* L) {
    LuaState* state = LuaState::fromRaw(L);
    return state ? state->handle() : nullptr;
}

LuaState* LuaState::fromRaw(lua_State* L) {
    lua_pushlightuserdata(L, &stateKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // An absent key reads as nil, for which lua_touserdata returns null, so callers must be ready
    // for a null state.
    auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return state;
}

LuaState::LuaState() : handle_(std::make_shared<StateHandle>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw LuaException("cannot create the Lua state");
    handle_->L = L;
    handle_->messageHandler = installMessageHandler(L);
    ScriptErrors::routeGuardedErrors();
    luaL_openlibs(L);
    lua_pushlightuserdata(L, &stateKey);
    // The registry holds this raw address, so the object must stay where it is; copying is deleted
    // in the header.
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);
    registry::install(L);

    // Only the preload table and the chunk reader: no file-system search of Lua's own.
    lua_getglobal(L, "package");
    lua_newtable(L);
    lua_getfield(L, -2, "loaders");
    lua_rawgeti(L, -1, 1);  // the preload searcher
    // The stack is now package, new table, old loaders, searcher, so -3 is the new table. Slot 1
    // is tried first, so a preloaded module wins over a chunk of the same name.
    lua_rawseti(L, -3, 1);
    lua_pop(L, 1);
    lua_pushcfunction(L, loadModule);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -2, "loaders");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);

    static const luaL_Reg helpers[] = {{"isa", isa}, {"typename", typeName}, {"isnull", isNull}, {nullptr, nullptr}};
    luaL_register(L, "bridge", helpers);
    // luaL_register leaves the bridge table on the stack.
    lua_pop(L, 1);
}

LuaState::~LuaState() { dispose(); }

void LuaState::start() {
    if (disposed() || started_) return;
    // Drops whatever setup left on the stack. started_ makes later calls do nothing, so they
    // cannot wipe slots in use.
    lua_settop(raw(), 0);
    started_ = true;
}

void LuaState::dispose() {
    if (!handle_->L) return;
    lua_State* L = handle_->L;
    // Late references must neither touch the closed state nor release into it.
    handle_->L = nullptr;
    forgetBoxLookups();
    lua_close(L);
    started_ = false;
}

void LuaState::setTop(int top) {
    if (!disposed()) lua_settop(raw(), top);
}

void LuaState::addSearchPath(const std::string& directory) { searchPaths_.push_back(directory); }

std::optional<std::string> LuaState::readChunk(const std::string& name) const {
    if (name.find("emmy_core") == std::string::npos) return reader_ ? reader_(name) : std::nullopt;
    // Directories are tried in the order they were added, the bare name before ".lua": for
    // "emmy_core" in "tools", first tools/emmy_core, then tools/emmy_core.lua. Binary mode keeps
    // the bytes unchanged.
    for (const auto& dir : searchPaths_) {
        for (const char* suffix : {"", ".lua"}) {
            std::filesystem::path path = std::filesystem::path(dir) / (name + suffix);
            std::ifstream in(path, std::ios::binary);
            if (!in) continue;
            std::ostringstream bytes;
            bytes << in.rdbuf();
            return bytes.str();
        }
    }
    return std::nullopt;
}

std::string LuaState::chunkName(const std::string& name) const {
    // The leading "@" marks a file name for Lua, so an error in "ui/Panel" reads "ui/Panel:12:"
    // and not [string "ui/Panel"]:12:.
    return sourceNamer_ ? sourceNamer_(name) : "@" + name;
}

void LuaState::doFile(const std::string& name) {
    if (disposed()) throw LuaException("the Lua state is disposed");
    lua_State* L = raw();
    // Read before anything is pushed, so a missing chunk throws with the stack untouched. Unlike
    // require, doFile() remembers nothing and runs the chunk on every call.
    std::optional<std::string> bytes = readChunk(name);
    if (!bytes) throw LuaException("cannot open " + name);
    int top = lua_gettop(L);
    pushMessageHandler(L, *handle_);
    if (luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName(name).c_str()) != 0) throwLuaError(L, top);
    protectedCall(L, top, 0, 0);
    lua_settop(L, top);
}

std::vector<LuaValue> LuaState::doString(const std::string& code, const std::string& chunkName) {
    if (disposed()) throw LuaException("the Lua state is disposed");
    lua_State* L = raw();
    int top = lua_gettop(L);
    pushMessageHandler(L, *handle_);
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) throwLuaError(L, top);
    protectedCall(L, top, 0, LUA_MULTRET);
    std::vector<LuaValue> results;
    // Slot top + 1 holds the handler: from an empty stack, "return 1, 2" leaves its results at 2
    // and 3.
    for (int i = top + 2; i <= lua_gettop(L); ++i) results.push_back(LuaValue::read(L, i, handle_));
    lua_settop(L, top);
    return results;
}

LuaFunction LuaState::getFunction(const std::string& name, bool logMiss) const {
    if (disposed()) return {};
    lua_State* L = raw();
    lua_getglobal(L, name.c_str());
    LuaFunction f;
    // The name is one global key, so "a.b" is not split into a table and a field. A global of
    // another type counts as missing here, whereas LuaTable::getFunction throws.
    if (lua_isfunction(L, -1)) f = LuaFunction(handle_, -1);
    lua_pop(L, 1);
    if (f.isNil() && logMiss) log(BridgeLogSeverity::Warning, "Lua function " + name + " not exists");
    return f;
}

LuaTable LuaState::getTable(const std::string& name, bool logMiss) const {
    if (disposed()) return {};
    lua_State* L = raw();
    lua_getglobal(L, name.c_str());
    LuaTable t;
    if (lua_istable(L, -1)) t = LuaTable(handle_, -1);
    lua_pop(L, 1);
    if (t.isNil() && logMiss) log(BridgeLogSeverity::Warning, "Lua table " + name + " not exists");
    return t;
}

LuaTable LuaState::newTable() const {
    if (disposed()) return {};
    lua_newtable(raw());
    // Once the slot is popped, this pin is what keeps the new table from being collected.
    LuaTable t(handle_, -1);
    lua_pop(raw(), 1);
    return t;
}

void LuaState::beginPreload() {}

void LuaState::registerPreload(const std::string& module, lua_CFunction loader) {
    lua_State* L = raw();
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    // The loader is only stored here and runs when a script first requires the module. The key is
    // the name exactly as require receives it, dots included.
    lua_pushcfunction(L, loader);
    lua_setfield(L, -2, module.c_str());
    lua_pop(L, 2);
}

void LuaState::endPreload() {}

void LuaState::bindAll(const std::vector<BinderFn>& binders) {
    if (disposed()) return;
    int top = lua_gettop(raw());
    for (BinderFn bind : binders) bind(raw());
    // Discards whatever the binders left on the stack.
    lua_settop(raw(), top);
}

void LuaState::log(BridgeLogSeverity severity, const std::string& message) const {
    // The handler and stderr are independent, so one message can reach both; the bridge's own
    // messages carry no stack trace.
    if (logHandler_) logHandler_(severity, message, "");
    if (directLogging_) std::fprintf(stderr, "[lua] %s\n", message.c_str());
}

}  // namespace bridge
