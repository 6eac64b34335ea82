// AssetProxy, AutoRes, AssetSign and Shaders; the loaded things a handle reads back
// (text and data assets, object templates, scenes). The scripts' function, table and data
// value become the loader's callback; the VM's collector its collector.
#include "engine/bundle/Asset.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/PropertiesComponent.h"
#include "resource/handle/AutoRes.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressableMgr.h"
#include "resource/loader/AssetProxy.h"
#include "resource/shader/Shaders.h"
#include "script/bind/Bindings.h"
#include "script/bind/PeerTables.h"
#include "script/bind/ScriptLoadCallback.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"
#include "bridge/vm/Lua.h"

namespace script {
namespace {

// A scene as a handle reads it: a value with the engine scene's facts.
struct SceneValue {
    engine::Scene scene;
    // Compares the wrapped engine scenes. Each read of a scene makes a new SceneValue, so
    // comparing identities would call two reads of the same scene different.
    bool operator==(const SceneValue& other) const { return scene == other.scene; }
};

// What assetSign.asset gives: the object (under its most derived bound type), the
// label's objects as an array, the scene, or nil.
struct LoadedThing {
    // A type of its own gives this result its own Stack specialization below, so a property getter
    // can simply return it and the Lua form is chosen when the value is pushed.
    content::ResultObject result;
};

}  // namespace
}  // namespace script

namespace bridge {

// The specializations have to stand in namespace bridge and ahead of the first use that would
// instantiate the general template. That is why the script namespace is closed here and opened
// again below; moving them to the end of the file would break the build or the choice of template.
template <>
struct BindAsValue<script::SceneValue> : std::true_type {};

// A one-way conversion. Only push does real work; check accepts everything and get returns an
// empty result, just to complete the interface. Do not use LoadedThing as a parameter type: the
// script's argument would be lost.
template <>
struct Stack<script::LoadedThing> {
    static void push(lua_State* L, const script::LoadedThing& thing) {
        const auto& result = thing.result;
        // The test is on the pointer and not on the number of objects, so a present but empty list
        // still becomes an empty table instead of nil.
        if (const auto* objects = result.objects()) {
            Stack<std::vector<std::shared_ptr<engine::Object>>>::push(L, *objects);
        } else if (result.isScene()) {
            pushValue(L, script::SceneValue{result.scene()});
        } else {
            // The remaining case covers a single object and also a result that holds nothing,
            // which the script reads as nil.
            pushObject(L, result.object());
        }
    }
    static bool check(lua_State*, int) { return true; }
    static script::LoadedThing get(lua_State*, int) { return {}; }
    static std::string luaType() { return "any"; }
};

}  // namespace bridge

namespace script {
namespace {

using bridge::LuaFunction;
using bridge::LuaTable;
using bridge::LuaValue;
using resource::AssetProxy;
using resource::AssetSign;
using resource::AutoRes;
using TransformPtr = std::shared_ptr<engine::Transform>;

// Nothing without a function.
resource::LoadCallback loadedCallback(LuaFunction&& func, LuaTable&& table, LuaValue&& data) {
    // The table and the data are dropped along with the missing function. The loader then gets the
    // same empty callback as from the forms that take no function.
    if (func.isNil()) return {};
    // The three values move into the callback, which holds them while the load is under way.
    // Callers pass theirs with std::move and must not use them afterwards.
    return ScriptLoadCallback(std::move(func), std::move(table), std::move(data));
}

// func(table), or func() without a table.
std::function<void()> unloadedCallback(LuaFunction func, LuaTable table) {
    if (func.isNil()) return {};
    return [func = std::move(func), table = std::move(table)] {
        // Tested again when the unload finishes: the function was present when the callback was
        // made, but its VM may have gone in the meantime.
        if (func.isNil()) return;
        if (!table.isNil()) func.call(table);
        else func.call();
    };
}

// The forms of one name differ in the number and types of their arguments and meet in the same
// loader call. Data and owner reach a script only through its callback, so the forms without a
// callback accept them and leave them unused.
void bindAssetProxy(bridge::ModuleBinder& root) {
    // Table forms first: a nil table then takes the table form, not the component one. The
    // forms with a component use its peer table as the table.
    root.staticClass("AssetProxy")
        .function("SetLoadingPriority", "level", [](int level) { AssetProxy::SetLoadingPriority(level); })
        .function(
            "Load", "address", [](std::string_view name) { AssetProxy::Load(name, {}, nullptr); },
            "address, data", [](std::string_view name, LuaValue) { AssetProxy::Load(name, {}, nullptr); },
            "address, data, callback", [](std::string_view name, LuaValue data, LuaFunction func) {
                // No owner, so an empty table goes along with the function, and null stands for no
                // parent.
                AssetProxy::Load(name, loadedCallback(std::move(func), {}, std::move(data)), nullptr);
            },
            "address, data, callback, owner", [](std::string_view name, LuaValue data, LuaFunction func, LuaTable table) {
                AssetProxy::Load(name, loadedCallback(std::move(func), std::move(table), std::move(data)), nullptr);
            },
            "address, data, callback, component",
            [](std::string_view name, LuaValue data, LuaFunction func, engine::Component* component) {
                // The component's peer table is fetched now, when the load is requested, and kept
                // in the callback; it is not looked up again on completion.
                AssetProxy::Load(name, loadedCallback(std::move(func), PeerTables::of(component), std::move(data)),
                                 nullptr);
            },
            "address, data, callback, owner, parent",
            [](std::string_view name, LuaValue data, LuaFunction func, LuaTable table, TransformPtr trans) {
                // The parent arrives as a shared pointer and is moved into the loader call. The
                // shorter forms pass null in its place.
                AssetProxy::Load(name, loadedCallback(std::move(func), std::move(table), std::move(data)),
                                 std::move(trans));
            },
            "address, data, callback, component, parent",
            [](std::string_view name, LuaValue data, LuaFunction func, engine::Component* component, TransformPtr trans) {
                AssetProxy::Load(name, loadedCallback(std::move(func), PeerTables::of(component), std::move(data)),
                                 std::move(trans));
            })
        .function("LoadSyn", "name", [](std::string name) { return AssetProxy::LoadSyn(name); })
        .function("Destroy", "handle", [](LuaValue) {
            // Scripts hold handles, never requests: there is nothing a script could pass
            // that the loader releases (handles are disposed of, not destroyed).
        })
        .function(
            "LoadScene", "name", [](std::string name) { AssetProxy::LoadScene(name, {}); },
            "name, data", [](std::string name, LuaValue) { AssetProxy::LoadScene(name, {}); },
            "name, data, owner", [](std::string name, LuaValue, LuaTable) { AssetProxy::LoadScene(name, {}); },
            "name, data, owner, callback", [](std::string name, LuaValue data, LuaTable table, LuaFunction func) {
                // Mind the order: LoadScene takes owner before callback, Load takes callback
                // before owner, and loadedCallback wants function, table, data. The types keep
                // most mix-ups from compiling, but the script-side order is part of the API.
                AssetProxy::LoadScene(name, loadedCallback(std::move(func), std::move(table), std::move(data)));
            },
            "name, data, component, callback",
            [](std::string name, LuaValue data, engine::Component* component, LuaFunction func) {
                AssetProxy::LoadScene(name, loadedCallback(std::move(func), PeerTables::of(component), std::move(data)));
            })
        .function(
            "UnloadScene", "name", [](std::string name) { AssetProxy::UnloadScene(name, {}); },
            "name, owner", [](std::string name, LuaTable) { AssetProxy::UnloadScene(name, {}); },
            "name, owner, callback",
            [](std::string name, LuaTable table, LuaFunction func) {
                // Unloading hands no data back, so this goes through unloadedCallback and the
                // function receives at most the owner table.
                AssetProxy::UnloadScene(name, unloadedCallback(std::move(func), std::move(table)));
            })
        .function("RetryDownLoadAssets", [] { AssetProxy::RetryDownLoadAssets(); })
        .function("BeginBGDownLoad", "value", [](LuaValue) { AssetProxy::BeginBGDownLoad(); })
        .function("AbortBGDownLoad", "value", [](LuaValue) { AssetProxy::AbortBGDownLoad(); });
}

void bindHandles(bridge::ModuleBinder& root) {
    // Both asset and assets return a LoadedThing, so what the script sees depends on what was
    // loaded at the time of reading. Their setters have empty bodies: an assignment is accepted
    // and changes nothing. Only sign can really be written.
    root.klass<AssetSign>("AssetSign")
        .constructor<>()
        .property("sign", [](AssetSign& s) { return s.sign(); }, [](AssetSign& s, int32_t v) { s.setSign(v); })
        .property("asset", [](AssetSign& s) { return LoadedThing{s.asset()}; }, [](AssetSign&, LuaValue) {})
        .property("assets", [](AssetSign& s) { return LoadedThing{s.assets()}; }, [](AssetSign&, LuaValue) {});
    // Writing isDisposed goes through setIsDisposed and does not call Dispose here; a script that
    // wants to dispose of the handle calls the method. The assetSign setter takes a shared
    // pointer, so the handle and the script can hold the same AssetSign.
    root.klass<AutoRes>("AutoRes")
        .constructor<>()
        .method("Dispose", [](AutoRes& r) { r.Dispose(); })
        .property("isDisposed", [](AutoRes& r) { return r.isDisposed(); },
                  [](AutoRes& r, bool disposed) { r.setIsDisposed(disposed); })
        .property("assetSign", [](AutoRes& r) { return r.assetSign(); },
                  [](AutoRes& r, std::shared_ptr<AssetSign> sign) { r.setAssetSign(std::move(sign)); });
}

void bindShaders(bridge::ModuleBinder& root) {
    root.staticClass("Shaders")
        .function("Find", "name", [](std::string name) { return resource::Shaders::Find(name); })
        .function("Cache", "shaders",
                  [](std::vector<std::shared_ptr<engine::DataAsset>> shaders) { resource::Shaders::Cache(shaders); })
        .function("CleanCache", [] { resource::Shaders::CleanCache(); });
}

// Four-component vectors have no class of their own in the script API: a table x, y, z, w.
void pushVector4(lua_State* L, const glm::vec4& v) {
    // Room for no array items and four named fields. The function leaves exactly this one table on
    // the stack, so (1, 2, 3, 4) arrives as {x = 1, y = 2, z = 3, w = 4}.
    lua_createtable(L, 0, 4);
    const char* names[] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
        lua_pushnumber(L, v[i]);
        // With the number on top, the table is at -2. lua_setfield pops the number, so the table
        // is on top again for the next round.
        lua_setfield(L, -2, names[i]);
    }
}

// A record value as Lua sees it: nil, boolean, number, string, a vector, quaternion or
// colour value, or an array of numbers.
void pushProperty(lua_State* L, const engine::PropertyValue* value) {
    // Null is what find() gives for a name it does not have. An existing but empty value also
    // becomes nil below, so Get alone does not tell the two apart. Each path must push exactly one
    // value, because getProperty reports one result.
    if (!value) {
        lua_pushnil(L);
        return;
    }
    std::visit(
        [L](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The types are compared exactly, so a bool cannot slip into the number branch.
            // Integers become lua_Number; where that is a double, they are exact up to 2^53, and
            // 9007199254740993 arrives as 9007199254740992. Strings are pushed with their length
            // and keep embedded zero bytes. The last branch takes any other alternative, which
            // pushValue must then support.
            if constexpr (std::is_same_v<V, std::monostate>) lua_pushnil(L);
            else if constexpr (std::is_same_v<V, bool>) lua_pushboolean(L, v);
            else if constexpr (std::is_same_v<V, int64_t> || std::is_same_v<V, double>)
                lua_pushnumber(L, static_cast<lua_Number>(v));
            else if constexpr (std::is_same_v<V, std::string>) lua_pushlstring(L, v.data(), v.size());
            else if constexpr (std::is_same_v<V, std::vector<float>>) bridge::push(L, v);
            else if constexpr (std::is_same_v<V, glm::vec4>) pushVector4(L, v);
            else bridge::pushValue(L, v);
        },
        *value);
}

// A raw Lua C function shared by two classes, called as obj:Get(name). T needs a find() that takes
// a string view and returns a pointer to a PropertyValue, or null.
template <class T>
int getProperty(lua_State* L) {
    T* owner = bridge::toObject<T>(L, 1);
    size_t length = 0;
    // lua_tolstring also accepts a number and converts it in place, so Get(5) looks up "5"; other
    // types give null. The characters belong to Lua and are valid while the argument stays on the
    // stack, which covers the lookup below.
    const char* name = lua_tolstring(L, 2, &length);
    // luaL_error does not return. In a Lua built as C it jumps out without running destructors, so
    // keep objects that own something out of this function before this line.
    if (!owner || !name) return luaL_error(L, "Get: expected an object and a property name");
    pushProperty(L, owner->find(std::string_view(name, length)));
    return 1;
}

// The two Get methods carry a written-out signature because getProperty works on the Lua stack
// itself and has no typed parameters to describe it.
void bindLoadedThings(bridge::ModuleBinder& root) {
    auto engineModule = root.module("Engine");
    engineModule.klass<engine::TextAsset, engine::Object>("TextAsset")
        .property("text", [](engine::TextAsset& a) { return std::string(a.text()); })
        .property("bytes", [](engine::TextAsset& a) { return std::string(a.bytes()); });
    engineModule.klass<engine::DataAsset, engine::Object>("DataAsset")
        .property("dataType", [](engine::DataAsset& a) { return a.dataType(); })
        .method("Get", "(name: string): any", getProperty<engine::DataAsset>);
    engineModule.klass<engine::PropertiesComponent, engine::Component>("Properties")
        .method("Get", "(name: string): any", getProperty<engine::PropertiesComponent>)
        .method("Has", "name", [](engine::PropertiesComponent& c, std::string name) { return c.has(name); });
    // Has no members, but must be registered: a loaded object is pushed under its most derived
    // bound type, and without this entry a template would appear as a plain Object.
    engineModule.klass<engine::ObjectTemplate, engine::Object>("ObjectTemplate");
    // This Scene is the engine's own, placed in Engine.SceneManagement. The host's Scene class is
    // bound under the same short name at the root, so the two must stay in different modules. Each
    // property asks the engine scene anew when read.
    engineModule.module("SceneManagement")
        .klass<SceneValue>("Scene")
        .property("name", [](SceneValue& s) { return s.scene.name(); })
        .property("path", [](SceneValue& s) { return s.scene.path(); })
        .property("isLoaded", [](SceneValue& s) { return s.scene.isLoaded(); })
        .property("rootCount", [](SceneValue& s) { return s.scene.rootCount(); })
        .method("IsValid", [](SceneValue& s) { return s.scene.isValid(); })
        .method("GetRootGameObjects", [](SceneValue& s) { return s.scene.rootGameObjects(); });
}

}  // namespace

// Besides the registration, this installs the loader's collector, which outlives the call.
void bindResource(lua_State* L) {
    bridge::ModuleBinder root(L);
    // Classes before the functions that return them, so that the API listing names them.
    bindLoadedThings(root);
    bindHandles(root);
    bindShaders(root);
    bindAssetProxy(root);
    // Handles live in the process's VM: its full collection finalizes those nobody holds.
    resource::AddressableMgr::setCollector([] {
        // Asks for the VM on every run instead of capturing L, so the collector never works on a
        // state that has since been closed and does nothing when there is no VM. LUA_GCCOLLECT
        // runs a full cycle.
        if (lua_State* vm = Lua::raw()) lua_gc(vm, LUA_GCCOLLECT, 0);
    });
}

}  // namespace script
