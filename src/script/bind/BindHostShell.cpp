// LuaPeer, ObjectSpawn, LuaConst and UObjectHelper.
#include "host/game/LuaPeer.h"
#include "host/game/ObjectSpawn.h"
#include "host/game/UObjectHelper.h"
#include "script/bind/Bindings.h"
#include "bridge/Binder.h"
#include "bridge/LuaRef.h"
#include "bridge/vm/LuaConst.h"

namespace script {
namespace {

using host::UObjectHelper;
using ObjectPtr = std::shared_ptr<engine::Object>;

// Both classes hold only functions that forward straight to the host, so nothing is kept here
// between calls; the binder belongs to bindHostShell and is only borrowed.
void bindGameLoop(bridge::ModuleBinder& root) {
    // The game table travels as a bridge::LuaTable handle, not as converted data, so the host
    // works with the script's own table and not with a snapshot of it.
    root.staticClass("LuaPeer").function("SetLuaPeer", "game: GameTable",
                                         [](bridge::LuaTable t) { host::LuaPeer::SetLuaPeer(t); });
    // createObject has two forms told apart by the first argument, a game object or a path string:
    // createObject(go, 7) takes the first and createObject("a/b", 7) the second. Neither lambda
    // returns anything, so the script gets no object back from the call.
    root.staticClass("ObjectSpawn")
        .function("init", [] { host::ObjectSpawn::init(); })
        .function("createObject",
                  "original, id",
                  [](std::shared_ptr<engine::GameObject> game, int32_t id) { host::ObjectSpawn::createObject(game, id); },
                  "path, id", [](std::string path, int32_t id) { host::ObjectSpawn::createObject(path, id); });
}

// The getters and setters work on the LuaConst statics themselves at the moment of the call. A
// write from a script is therefore seen by native code that reads the setting afterwards, while a
// value copied out earlier stays as it was.
void bindLuaConst(bridge::ModuleBinder& root) {
    root.staticClass("LuaConst")
        .variable("luaDir", [] { return LuaConst::luaDir; }, [](std::string v) { LuaConst::luaDir = v; })
        .variable("bridgeDir", [] { return LuaConst::bridgeDir; }, [](std::string v) { LuaConst::bridgeDir = v; })
        .variable("osDir", [] { return LuaConst::osDir; }, [](std::string v) { LuaConst::osDir = v; })
        .variable("luaResDir", [] { return LuaConst::luaResDir; }, [](std::string v) { LuaConst::luaResDir = v; })
        .variable("debuggerDir", [] { return LuaConst::debuggerDir; }, [](std::string v) { LuaConst::debuggerDir = v; })
        .variable("openLuaSocket", [] { return LuaConst::openLuaSocket; }, [](bool v) { LuaConst::openLuaSocket = v; })
        .variable("openLuaDebugger", [] { return LuaConst::openLuaDebugger; },
                  [](bool v) { LuaConst::openLuaDebugger = v; });
}

// Object parameters are taken as the engine::Object base, except CopyComponent's first one, so
// UObjectHelper and not the binding decides which kinds of object an entry accepts. Each shared
// pointer also keeps its object alive for the length of the call.
void bindUObjectHelper(bridge::ModuleBinder& root) {
    // The shorter forms only fill in a default: Attach(c, p) runs as Attach(c, p, true), and
    // Clone(o) runs as Clone(o, nullptr).
    root.staticClass("UObjectHelper")
        .function("GetGameObject", "obj", [](ObjectPtr o) { return UObjectHelper::GetGameObject(o); })
        .function("GetTransform", "obj", [](ObjectPtr o) { return UObjectHelper::GetTransform(o); })
        .function("Destroy2", "obj", [](ObjectPtr o) { UObjectHelper::Destroy2(o); })
        .function("DestroyImmediate", "obj", [](ObjectPtr o) { UObjectHelper::DestroyImmediate(o); })
        .function("SetActive", "obj, active", [](ObjectPtr o, bool active) { UObjectHelper::SetActive(o, active); })
        .function("AddChild", "parent, name",
                  [](ObjectPtr parent, std::string name) { return UObjectHelper::AddChild(parent, name); })
        .function("Attach", "child, parent",
                  [](ObjectPtr child, ObjectPtr parent) { UObjectHelper::Attach(child, parent, true); },
                  "child, parent, world",
                  [](ObjectPtr child, ObjectPtr parent, bool world) { UObjectHelper::Attach(child, parent, world); })
        .function("AttachNormalized", "child, parent",
                  [](ObjectPtr child, ObjectPtr parent) { UObjectHelper::AttachNormalized(child, parent); })
        .function("Normalize", "obj", [](ObjectPtr o) { UObjectHelper::Normalize(o); })
        .function("FindRoot", "obj", [](ObjectPtr o) { return UObjectHelper::FindRoot(o); })
        .function("FindChild", "obj, path", [](ObjectPtr o, std::string path) { return UObjectHelper::FindChild(o, path); })
        .function("FindChildByName", "obj, name",
                  [](ObjectPtr o, std::string name) { return UObjectHelper::FindChildByName(o, name); })
        .function("SyncLayer", "obj", [](ObjectPtr o) { UObjectHelper::SyncLayer(o); })
        .function("SetLayer", "obj, layer, recursive",
                  [](ObjectPtr o, int layer, bool recursive) { UObjectHelper::SetLayer(o, layer, recursive); })
        .function("Clone", "obj", [](ObjectPtr o) { return UObjectHelper::Clone(o, nullptr); }, "obj, parent",
                  [](ObjectPtr o, ObjectPtr parent) { return UObjectHelper::Clone(o, parent); })
        .function("Visit", "obj, visit: fun(go: Engine.GameObject)",
                  [](ObjectPtr o, bridge::LuaFunction f) {
                      // The visitor borrows f by reference, which holds only while this lambda is
                      // running. If Visit ever kept the visitor for later, f would have to be
                      // captured by value.
                      UObjectHelper::Visit(o, [&f](engine::GameObject& go) {
                          // The visitor gets a plain reference, but the script may keep what it is
                          // given, so it is handed an owning pointer. shared_from_this needs an
                          // object that a shared_ptr already owns, and the cast restores the
                          // GameObject type.
                          f.call(std::static_pointer_cast<engine::GameObject>(go.shared_from_this()));
                      });
                  })
        .function("IsAsset", "obj", [](ObjectPtr o) { return UObjectHelper::IsAsset(o); })
        .function("MakeUniqueName", "parent, name",
                  [](ObjectPtr parent, std::string name) { return UObjectHelper::MakeUniqueName(parent, name); })
        .function("CopyComponent", "component, target",
                  [](std::shared_ptr<engine::Component> c, ObjectPtr target) { return UObjectHelper::CopyComponent(c, target); })
        .function("TempTransform", [] { return UObjectHelper::TempTransform(); })
        .function("IsNull", "obj", [](ObjectPtr o) { return UObjectHelper::IsNull(o); });
}

}  // namespace

// One binder serves the three helpers. They register different class names and none reads what
// another added, so their order is free.
void bindHostShell(lua_State* L) {
    bridge::ModuleBinder root(L);
    bindGameLoop(root);
    bindLuaConst(root);
    bindUObjectHelper(root);
}

}  // namespace script
