// UIManager, and the UI toolkit's classes the scripts use: UI.Package (a loaded package),
// UI.Packages (the loaded packages by name).
#include "engine/ui/UiToolkit.h"
#include "resource/ui/UIManager.h"
#include "script/bind/Bindings.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using bridge::LuaFunction;
using engine::ui::UiPackage;
using resource::UIManager;

// The function itself identifies the caller: the same function given twice is one caller.
const void* identityOf(const LuaFunction& function) {
    lua_State* L = function.state();
    if (!L) return nullptr;
    function.push(L);
    const void* identity = lua_topointer(L, -1);
    lua_pop(L, 1);
    return identity;
}

UIManager::PackageCallback packageCallback(LuaFunction function) {
    const void* identity = identityOf(function);
    return {[function = std::move(function)](const UIManager::Package& package) {
                if (!function.isNil()) function.call(package);
            },
            identity};
}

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
        .method("HasItem", "name", [](UiPackage& p, std::string name) { return p.getItem(name) != nullptr; });
    ui.staticClass("Packages")
        .function("GetByName", "name", [](std::string name) { return engine::ui::UiToolkit::packages().find(name); })
        .function("Names", [] {
            std::vector<std::string> names;
            for (const auto& p : engine::ui::UiToolkit::packages().list()) names.push_back(p->name());
            return names;
        })
        .function("Remove", "name", [](std::string name) { return engine::ui::UiToolkit::packages().remove(name); });
}

void bindUIManager(bridge::ModuleBinder& root) {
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
    bindUIManager(root);
}

}  // namespace script
