// UIManager, and the UI toolkit's classes the scripts use: UI.Package (a loaded package),
// UI.Packages (the loaded packages by name), the display objects (UI.Object and its kinds,
// each carrying the scripts' table), UI.Stage and UI.Timers. The objects' tables are the
// peer tables that the component forms of AssetProxy and WebRequestProxy use.
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiStage.h"
#include "engine/ui/UiTimers.h"
#include "engine/ui/UiToolkit.h"
#include "resource/ui/UIManager.h"
#include "script/bind/Bindings.h"
#include "script/bind/PeerTables.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using bridge::LuaFunction;
using bridge::LuaTable;
using engine::ui::UiButton;
using engine::ui::UiComponent;
using engine::ui::UiGraph;
using engine::ui::UiImage;
using engine::ui::UiLoader;
using engine::ui::UiObject;
using engine::ui::UiPackage;
using engine::ui::UiStage;
using engine::ui::UiText;
using engine::ui::UiTimers;
using resource::UIManager;

// The function itself identifies the caller: the same function given twice is one caller.
const void* identityOf(const LuaFunction& function) {
    lua_State* L = function.state();
    // A function without a state has no address to offer, so all such functions share the null
    // identity.
    if (!L) return nullptr;
    function.push(L);
    // Lua gives the address of the function object, which differs between functions that are alive
    // at the same time. It cannot be turned back into a Lua value, so it serves only for
    // comparison.
    const void* identity = lua_topointer(L, -1);
    // Takes off the value pushed above, leaving the stack as the caller had it.
    lua_pop(L, 1);
    return identity;
}

// Pairs the call to make with the identity of the Lua function behind it. The closure owns the
// function, which keeps the identity meaningful for as long as the callback is held.
UIManager::PackageCallback packageCallback(LuaFunction function) {
    // Has to be read before the return statement: the braces there are evaluated left to right, so
    // the function would already have been moved into the closure by the time the identity was
    // taken.
    const void* identity = identityOf(function);
    return {[function = std::move(function)](const UIManager::Package& package) {
                // A script may leave the callback out; the package is then still loaded and nobody
                // is told.
                if (!function.isNil()) function.call(package);
            },
            identity};
}

// Each dependency is a record of key and value pairs, of which only the values under "name" are
// kept. A record with id = "a1" and name = "Common" adds "Common", and one without a name adds
// nothing. Order and repeats are preserved.
std::vector<std::string> dependencyNames(const UiPackage& package) {
    std::vector<std::string> names;
    for (const auto& record : package.dependencies())
        for (const auto& [key, value] : record)
            if (key == "name") names.push_back(value);
    return names;
}

void bindPackages(bridge::ModuleBinder& ui) {
    ui.klass<UiPackage>("Package")
        .property("name", [](UiPackage& p) { return p.name(); })
        .property("refCount", [](UiPackage& p) { return p.refCount(); })
        .property("dependencies", [](UiPackage& p) { return dependencyNames(p); })
        .method("AddRefCount", [](UiPackage& p) { p.addRefCount(); })
        .method("HasItem", "name", [](UiPackage& p, std::string name) { return p.getItem(name) != nullptr; })
        .method("CreateObject", "componentName",
                [](UiPackage& p, std::string name) { return engine::ui::createObject(p, name); });
    // These functions go to the toolkit's package registry at each call, so they see packages as
    // they stand at that moment.
    ui.staticClass("Packages")
        .function("GetByName", "name", [](std::string name) { return engine::ui::UiToolkit::packages().find(name); })
        .function("Names", [] {
            // The names are copied into a new list, so a script can go through it and call Remove
            // on the way without disturbing what it is walking.
            std::vector<std::string> names;
            for (const auto& p : engine::ui::UiToolkit::packages().list()) names.push_back(p->name());
            return names;
        })
        .function("Remove", "name", [](std::string name) { return engine::ui::UiToolkit::packages().remove(name); });
}

// Only this binding puts tables on objects, so what an object holds is a LuaTable.
LuaTable tableOf(const UiObject& object) {
    // The cast is unchecked, so storing anything but a LuaTable in scriptTable elsewhere would
    // make this read undefined. An object with no table yields a default LuaTable, which
    // setTableOf treats as nil.
    return object.scriptTable ? *std::static_pointer_cast<LuaTable>(object.scriptTable) : LuaTable();
}

void setTableOf(UiObject& object, LuaTable table) {
    // Nil clears the pointer instead of storing an empty wrapper, so a set scriptTable means that
    // a table was really given. This is also how a script drops the table.
    if (table.isNil()) object.scriptTable.reset();
    else object.scriptTable = std::make_shared<LuaTable>(std::move(table));
}

// A Lua function as a callback of the toolkit; nothing once its VM has gone.
std::function<void()> callbackOf(LuaFunction function) {
    // The nil test runs at every call and not when the callback is made, because the VM can go
    // away between subscribing and firing.
    return [function = std::move(function)] {
        if (!function.isNil()) function.call();
    };
}

// The order matters: Object is registered first because the other kinds name it as their base and
// take its properties, such as x or luaTable, from there.
void bindObjects(bridge::ModuleBinder& ui) {
    // Position, size and flags are plain field accesses, with no further work done here on a
    // write. luaTable goes through tableOf and setTableOf, so scripts and the peer lookup in
    // bindUi see the same table.
    ui.klass<UiObject, engine::Component>("Object")
        .property("x", [](UiObject& o) { return o.x; }, [](UiObject& o, float v) { o.x = v; })
        .property("y", [](UiObject& o) { return o.y; }, [](UiObject& o, float v) { o.y = v; })
        .property("width", [](UiObject& o) { return o.width; }, [](UiObject& o, float v) { o.width = v; })
        .property("height", [](UiObject& o) { return o.height; }, [](UiObject& o, float v) { o.height = v; })
        .property("visible", [](UiObject& o) { return o.visible; }, [](UiObject& o, bool v) { o.visible = v; })
        .property("touchable", [](UiObject& o) { return o.touchable; }, [](UiObject& o, bool v) { o.touchable = v; })
        .property("luaTable", [](UiObject& o) { return tableOf(o); }, [](UiObject& o, LuaTable t) { setTableOf(o, std::move(t)); })
        .property("numChildren", [](UiObject& o) { return static_cast<int>(o.numChildren()); })
        .property("displayMaterial", [](UiObject& o) { return o.displayMaterial; },
                  [](UiObject& o, std::shared_ptr<engine::Material> m) { o.displayMaterial = std::move(m); })
        .method("GetChild", "name", [](UiObject& o, std::string name) { return o.getChild(name); })
        .method("AddChild", "child", [](UiObject& o, std::shared_ptr<UiObject> child) { return o.addChild(child); });
    ui.klass<UiComponent, UiObject>("Component")
        .property("packageName", [](UiComponent& c) { return c.packageName; })
        .property("componentName", [](UiComponent& c) { return c.componentName; });
    // The size properties answer 0 when there is no texture, so scripts can read them without
    // asking hasTexture first. blendMode is handed out as a plain integer and cannot be set from
    // here.
    ui.klass<UiImage, UiObject>("Image")
        .property("hasTexture", [](UiImage& i) { return i.texture() != nullptr; })
        .property("textureWidth", [](UiImage& i) { return i.texture() ? i.texture()->width() : 0; })
        .property("textureHeight", [](UiImage& i) { return i.texture() ? i.texture()->height() : 0; })
        .property("material", [](UiImage& i) { return i.material; }, [](UiImage& i, std::string v) { i.material = std::move(v); })
        .property("shader", [](UiImage& i) { return i.shader; }, [](UiImage& i, std::string v) { i.shader = std::move(v); })
        .property("grayed", [](UiImage& i) { return i.grayed; }, [](UiImage& i, bool v) { i.grayed = v; })
        .property("texture", [](UiImage& i) { return i.texture(); })
        .property("customMaterial", [](UiImage& i) { return i.customMaterial; })
        .property("blendMode", [](UiImage& i) { return static_cast<int>(i.blendMode); })
        .property("isDisposed", [](UiImage& i) { return i.isDisposed(); });
    ui.klass<UiText, UiObject>("Text")
        .property("text", [](UiText& t) { return t.text; }, [](UiText& t, std::string v) { t.text = std::move(v); })
        .property("translationKey", [](UiText& t) { return t.translationKey; });
    // OnClick returns what subscribe returns. Click calls the button's own click(), so a script
    // can press it without any pointer input.
    ui.klass<UiButton, UiObject>("Button")
        .property("title", [](UiButton& b) { return b.title; }, [](UiButton& b, std::string v) { b.title = std::move(v); })
        .property("sound", [](UiButton& b) { return b.sound; })
        .method("OnClick", "callback", [](UiButton& b, LuaFunction f) { return b.onClick.subscribe(callbackOf(std::move(f))); })
        .method("Click", [](UiButton& b) { b.click(); });
    // nativeObject can only be read as a property; a change has to go through SetNativeObject,
    // which leaves the work to the graph's own setter.
    ui.klass<UiGraph, UiObject>("Graph")
        .property("nativeObject", [](UiGraph& g) { return g.nativeObject; })
        .method("SetNativeObject", "image", [](UiGraph& g, std::shared_ptr<UiImage> image) { g.setNativeObject(std::move(image)); });
    // Assigning url calls setUrl instead of writing a field, so the loader gets to act on the
    // change.
    ui.klass<UiLoader, UiObject>("Loader")
        .property("url", [](UiLoader& l) { return l.url(); }, [](UiLoader& l, std::string v) { l.setUrl(std::move(v)); })
        .property("hasTexture", [](UiLoader& l) { return l.texture() != nullptr; });
}

void bindStageAndTimers(bridge::ModuleBinder& ui) {
    // HitTest takes two separate numbers and joins them into one screen point, so HitTest(10, 20)
    // tests {10, 20}.
    ui.staticClass("Stage")
        .function("AddChild", "object", [](std::shared_ptr<UiObject> o) { UiStage::addChild(o); })
        .function("RemoveChild", "object", [](std::shared_ptr<UiObject> o) { UiStage::removeChild(o); })
        .function("HitTest", "x, y", [](float x, float y) { return UiStage::hitTestScreen({x, y}); })
        .function("IsPointerOverUI", [] { return UiStage::isPointerOverUI(); });
    // Timer ids are 64-bit integers in the toolkit but cross into Lua as doubles. The round trip
    // is exact up to 2^53, and Exists and Remove cut off a fraction, so 7.9 would mean timer 7.
    ui.staticClass("Timers")
        .function("Add", "interval, times, callback",
                  [](double interval, int repeat, LuaFunction f) {
                      return static_cast<double>(UiTimers::add(interval, repeat, callbackOf(std::move(f))));
                  })
        .function("CallLater", "delay, callback",
                  [](double delay, LuaFunction f) { return static_cast<double>(UiTimers::callLater(delay, callbackOf(std::move(f)))); })
        .function("Exists", "id", [](double id) { return UiTimers::exists(static_cast<int64_t>(id)); })
        .function("Remove", "id", [](double id) { UiTimers::remove(static_cast<int64_t>(id)); });
}

void bindUIManager(bridge::ModuleBinder& root) {
    // loadUI wraps its function with packageCallback, so the manager receives the caller's
    // identity along with the call. removeUIPkg passes a package name and no caller. UIPath has a
    // getter only.
    root.staticClass("UIManager")
        .variable("UIPath", [] { return std::string(UIManager::UIPath); })
        .function("init", [] { UIManager::init(); })
        .function(
            "loadUI", "pkgName, callBack",
            [](std::string name, LuaFunction callBack) { UIManager::loadUI(name, packageCallback(std::move(callBack))); })
        .function("removeUIPkg", "pkgName", [](std::string name) { UIManager::removeUIPkg(name); });
}

}  // namespace

void bindUi(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto ui = root.module("UI");
    bindPackages(ui);
    bindObjects(ui);
    bindStageAndTimers(ui);
    bindUIManager(root);
    // Lets code that knows only an engine component find its script table. The lambda captures
    // nothing, so it does not depend on the state being bound here.
    PeerTables::setLookup([](engine::Component& component) {
        // The cast gives null for a component that is not a UI object; the answer is then an empty
        // LuaTable, the same as for a UI object without a table.
        auto* object = dynamic_cast<UiObject*>(&component);
        return object ? tableOf(*object) : LuaTable();
    });
}

}  // namespace script
