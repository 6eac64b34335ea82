/*
 * Brings up the Lua VM and feeds it script chunks. init first fixes the script directory, then
 * builds the VM with its bindings and libraries, and on request runs the main chunk. The VM gets
 * its chunks back through two hooks, which turn a name into an address and ask the installed
 * loader or locator. Those two are shared by the whole process and have to be set before the first
 * chunk is needed.
 */
#include "script/startup/LuaHelper.h"

#include "engine/app/Application.h"
#include "script/bind/Bindings.h"
#include "script/bind/LuaUtility.h"
#include "script/bind/TweenHelp.h"
#include "bridge/Bridge.h"
#include "script/lib/BlobBufferGlue.h"
#include "script/lib/LuaBitOp32.h"
#include "script/lib/LuaSerialize.h"
#include "script/lib/LuaStateCheck.h"
#include "script/startup/ChunkAddress.h"
#include "script/startup/HostLibraryApi.h"
#include "script/startup/RegisterCSFunctionGlobal.h"
#include "bridge/vm/Lua.h"

namespace script {
namespace {

// A static inside a function is built on first use, so the setter works even during the start-up
// of other static objects. It starts out empty, which LoadLuaAsset checks for.
LuaHelper::AssetLoader& assetLoader() {
    static LuaHelper::AssetLoader loader;
    return loader;
}

LuaHelper::SourceLocator& sourceLocator() {
    static LuaHelper::SourceLocator locator;
    return locator;
}

// Each library is handed the state; a state other than the facade's is reported, and the
// library registers into the facade's state in either case.
void registerLibrary(lua_State* given, void (*init)(lua_State*)) {
    CheckLuaState(given, Lua::raw());
    init(Lua::raw());
}

// Table blobs travel as bridge host objects.
void installBlobBuffers() {
    // The first function boxes a buffer for Lua, the second gets it back from a stack index. A
    // null from the second ends as the argument error in loadFromBlob.
    SetBlobBufferGlue({
        [](lua_State* L, std::shared_ptr<serialize::TBinaryData> buffer) { bridge::pushObject(L, buffer); },
        [](lua_State* L, int index) { return bridge::toShared<serialize::TBinaryData>(L, index); },
    });
}

}  // namespace

void LuaHelper::setAssetLoader(AssetLoader loader) { assetLoader() = std::move(loader); }
void LuaHelper::setSourceLocator(SourceLocator locator) { sourceLocator() = std::move(locator); }

void LuaHelper::init(bool loadMain) {
    generatePath();
    InitLuaVM();
    if (loadMain) initMainLua();
}

void LuaHelper::shutdown() { Lua::Shutdown(); }

void LuaHelper::generatePath() {
    // Compiled chunks can depend on the pointer size, hence a directory for each. The trailing
    // slash is needed because chunkAddress joins directory and name without adding one.
    lua_path = sizeof(void*) == 4 ? "Assets/Libraries/LuaScripts_32/" : "Assets/Libraries/LuaScripts_64/";
}

void LuaHelper::InitLuaVM() {
    using engine::Application;
    using engine::ThreadPriority;
    Application::setBackgroundLoadingPriority(ThreadPriority::Normal);
    // Delegates are made by the bridge's stack traits at compile time: nothing to register.
    installBlobBuffers();
    Lua::Prepare();
    // Read after Prepare and handed to the registrations below, where registerLibrary compares it
    // with the facade's current state.
    lua_State* state = Lua::raw();
    Lua::luaState->beginPreload();
    Lua::luaState->bindAll(allBinders());
    Lua::luaState->endPreload();
    registerLibrary(state, LuaSerialize::Init);
    registerLibrary(state, LuaBitOp32::Init);
    registerLibrary(state, RegisterCSFunctionGlobal::init);
    // Both hooks capture this and read lua_path at each call, so this object must outlive their
    // use and generatePath must have run before a chunk is loaded. They are set before Initialize
    // so that it already finds them.
    Lua::FileReader = [this](const std::string& name) { return LoadLuaAsset(name); };
    Lua::SourceName = [this](const std::string& name) { return chunkSourceName(name); };
    Lua::Initialize();
    registerLibrary(state, LuaUtility::Init);
    TweenHelp::Init(state);
    describeHostLibraries();
    Application::setBackgroundLoadingPriority(ThreadPriority::High);
}

// Loading main must leave a global function client_main behind, since the lookup follows directly;
// without it start-up ends in an exception.
void LuaHelper::initMainLua() {
    Lua::Load("main");
    bridge::LuaFunction clientMain = Lua::luaState->getFunction("client_main", true);
    if (clientMain.isNil()) throw bridge::LuaException("the global function client_main does not exist");
    clientMain.call();
    clientMain.dispose();
}

std::optional<std::string> LuaHelper::LoadLuaAsset(const std::string& path) const {
    std::string address = chunkAddress(lua_path, path);
    const auto& loader = assetLoader();
    // No loader and a loader that finds nothing give the same empty result, so the caller cannot
    // tell them apart.
    return loader ? loader(address) : std::nullopt;
}

std::string LuaHelper::chunkSourceName(const std::string& path) const {
    const auto& locator = sourceLocator();
    std::optional<std::string> file = locator ? locator(chunkAddress(lua_path, path)) : std::nullopt;
    // Lua takes a chunk name starting with "@" as a file name in its messages. Without a locator
    // "main" becomes "@main".
    return "@" + file.value_or(path);
}

}  // namespace script
