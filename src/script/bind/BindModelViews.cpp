// UIModelProxy, UIModel and RenderModel, shown in the UI toolkit's graphs (UI.Graph) through
// its images (UI.Image; the bindings of the UI toolkit add what the views set on them). The
// scripts' callbacks become the views' callbacks (with their self tables and
// parameters); the UI forms take components and use their peer tables; the scripts' bone
// functions "gi_bones_foreach" and "gi_bones_bindbone" are looked up when a view first
// needs them.
#include <stdexcept>

#include "bridge/Binder.h"
#include "engine/render/RenderTexture.h"
#include "presentation/modelview/ModelViewCommon.h"
#include "presentation/modelview/RenderModel.h"
#include "presentation/modelview/UIModelProxy.h"
#include "script/bind/Bindings.h"
#include "script/bind/PartTables.h"
#include "script/bind/PeerTables.h"
#include "script/bind/ValueTypes.h"

namespace script {
namespace {

using bridge::LuaFunction;
using bridge::LuaTable;
using glm::vec3;
using engine::ui::UiGraph;
using presentation::ModelTrans;
using presentation::RenderModel;
using presentation::UIModel;

// Called with `self` when present, else with no argument; never once the VM is gone.
std::function<void()> withSelf(LuaFunction call, LuaTable self) {
    // A nil callback becomes an empty std::function, so the receiver can test for "no callback"
    // instead of calling a wrapper that does nothing.
    if (call.isNil()) return {};
    // The closure owns both Lua references, which keeps the function and its self table from being
    // collected until the view lets the callback go. std::function also requires the captures to
    // be copyable.
    return [call = std::move(call), self = std::move(self)] {
        // The check above covers the time of wrapping; this one covers the time of calling, since
        // a reference that was good then reads as nil once its VM has closed.
        if (call.isNil()) return;
        // Without a self the function gets no argument at all, not a leading nil, so a plain
        // closure with no parameters and a method-style function both fit.
        if (self.isNil()) call.call();
        else call.call(self);
    };
}

// Unlike withSelf, this passes self even when it is nil, so that the model stays the second
// argument: a script that gave no self must still declare its callback as function(_, model).
UIModel::LoadCallback loadCallback(LuaFunction call, LuaTable self) {
    if (call.isNil()) return {};
    return [call = std::move(call), self = std::move(self)](const std::shared_ptr<engine::GameObject>& model) {
        if (!call.isNil()) call.call(self, model);
    };
}

// Builds the one settings record that init, the long constructor and show all use. The load pair
// comes before the act pair here, and both pairs have the same types, so a caller that swaps them
// still compiles and fires the wrong callback. The same care is due to the six vectors, which come
// as position, scale, rotation for the model and then for the camera.
UIModel::Settings settingsOf(std::shared_ptr<UiGraph> graph, LuaFunction loadCall, LuaTable loadSelf,
                             LuaFunction actCall, LuaTable self, std::string actName, vec3 modelPos, vec3 modelScale,
                             vec3 modelRotation, vec3 cameraPos, vec3 cameraScale, vec3 cameraRotation) {
    UIModel::Settings settings;
    settings.graph = std::move(graph);
    settings.actName = std::move(actName);
    // ModelTrans is filled as scale, rotation, position, which is not the parameter order. A call
    // with position (0, -1, 5), scale (1, 1, 1) and rotation (0, 180, 0) is stored as {(1, 1, 1),
    // (0, 180, 0), (0, -1, 5)}.
    settings.model = {modelScale, modelRotation, modelPos};
    settings.camera = {cameraScale, cameraRotation, cameraPos};
    // The two callbacks are wrapped differently: this one takes only an optional self, while the
    // load callback also receives the loaded model.
    settings.actComplete = withSelf(std::move(actCall), std::move(self));
    settings.loadComplete = loadCallback(std::move(loadCall), std::move(loadSelf));
    return settings;
}

// The component forms: both given and either unconnected is the scripts' mistake.
std::pair<LuaTable, LuaTable> peersOf(engine::Component* loadSelf, engine::Component* self) {
    // A null component skips the lookup and gives a nil table, which the callbacks treat as "no
    // self". A component without a peer table also ends up nil, so the test below must look at the
    // pointers as well as the tables.
    LuaTable loadPeer = loadSelf ? PeerTables::of(loadSelf) : LuaTable();
    LuaTable peer = self ? PeerTables::of(self) : LuaTable();
    // The throw needs both pointers. With loadSelf null and self unconnected, for example, nothing
    // is thrown, peer stays nil and the act callback runs without an argument.
    if (loadSelf && self && (loadPeer.isNil() || peer.isNil())) throw std::runtime_error("self is not connected to lua.");
    return {loadPeer, peer};
}

// Gives UIModel a source that turns the two script globals into C++ functions on request. The view
// carries the bone table between them as shared_ptr<void>, so the presentation code needs no Lua
// types.
void installBoneFunctions(lua_State* L) {
    // The source goes to a static setter and can outlive the VM, so it holds the state weakly; a
    // strong handle here would keep the state handle alive for as long as the source is set.
    std::weak_ptr<bridge::StateHandle> state = bridge::stateHandleOf(L);
    UIModel::setBoneFunctionSource([state]() -> presentation::BoneFunctions {
        auto handle = state.lock();
        // Two cases end here: the handle itself is gone, or somebody still holds it but its L has
        // been cleared. Both give back a record with neither function set.
        if (!handle || !handle->L) return {};
        lua_State* vm = handle->L;
        // Fetches a global and leaves the Lua stack as it found it: lua_getglobal pushes one
        // value, the LuaFunction takes its own reference to it, and the pop removes it. A global
        // that is missing or not a function gives a nil LuaFunction.
        auto global = [&](const char* name) {
            lua_getglobal(vm, name);
            LuaFunction f = lua_isfunction(vm, -1) ? LuaFunction(handle, -1) : LuaFunction();
            lua_pop(vm, 1);
            return f;
        };
        presentation::BoneFunctions functions;
        // Each global is handled on its own, so a script that defines just one of them leaves the
        // other member empty.
        if (LuaFunction foreach = global("gi_bones_foreach"); !foreach.isNil()) {
            // The state is captured next to the function because a new table needs a live
            // lua_State to be created in, which is why it is locked again on each call.
            functions.foreach = [foreach, state](engine::Transform& model) -> std::shared_ptr<void> {
                auto live = state.lock();
                if (foreach.isNil() || !live || !live->L) return nullptr;
                // The new table is on top of the stack when LuaTable takes its reference at index
                // -1, so the pop has to come after that and not before.
                lua_newtable(live->L);
                auto bones = std::make_shared<LuaTable>(live, -1);
                lua_pop(live->L, 1);
                // The script fills the table in place and its return values are ignored. The same
                // table then goes back to the view, which hands it to bindbone.
                foreach.call(*bones, &model);
                return bones;
            };
        }
        if (LuaFunction bind = global("gi_bones_bindbone"); !bind.isNil()) {
            functions.bindbone = [bind](engine::GameObject& part, const std::string& bonName,
                                        const std::shared_ptr<void>& bones) {
                if (bind.isNil()) return;
                // shared_ptr<void> carries no type check, so bones must be the pointer that
                // foreach returned above. A null one, as foreach gives once the VM has gone,
                // becomes a nil table.
                LuaTable table = bones ? *std::static_pointer_cast<LuaTable>(bones) : LuaTable();
                // The script function receives four arguments in this order: the part, a constant
                // false, the bone name and the bone table.
                bind.call(&part, false, bonName, table);
            };
        }
        return functions;
    });
}

void bindUIModel(bridge::ModuleBinder& root) {
    // The getters return copies of the vectors. Changing one component from a script therefore
    // takes a read, a change and an assignment of the whole vector back to the property.
    root.klass<ModelTrans>("ModelTrans")
        .property("scale", [](ModelTrans& t) { return t.scale; }, [](ModelTrans& t, vec3 v) { t.scale = v; })
        .property("rotation", [](ModelTrans& t) { return t.rotation; }, [](ModelTrans& t, vec3 v) { t.rotation = v; })
        .property("position", [](ModelTrans& t) { return t.position; }, [](ModelTrans& t, vec3 v) { t.position = v; });
    // These names must stay in step with the parameters of init's lambda. Here the act pair comes
    // before the load pair, the reverse of show's order.
    constexpr const char* initParams =
        "graph, actName, modePos, modeScale, modelRotation, cameraPos, cameraScale, cameraRotation, act_complete_call, "
        "self, load_complete_call, load_self";
    // modelTrans and cameraTrans are handed out as aliasing pointers: they point at members inside
    // the view but share the view's ownership. A script that keeps one keeps the whole view alive,
    // and what it writes there changes the view's own data.
    root.klass<UIModel>("UIModel")
        // A view made by the scripts, outside the manager's pool: placed by init(...) or at once
        // from the init arguments; no model until initRes.
        .constructors("id, modelRes", [](int32_t id, std::string modelRes) { return UIModel::create(id, std::move(modelRes), {}); },
                      "id, modelRes, graph, actName, modePos, modeScale, modelRotation, cameraPos, cameraScale, "
                      "cameraRotation, act_complete_call, self, load_complete_call, load_self",
                      [](int32_t id, std::string modelRes, std::shared_ptr<UiGraph> graph, std::string actName,
                         vec3 modelPos, vec3 modelScale, vec3 modelRotation, vec3 cameraPos, vec3 cameraScale,
                         vec3 cameraRotation, LuaFunction actCall, LuaTable self, LuaFunction loadCall, LuaTable loadSelf) {
                          // The callback pairs change places on the way: the script's arguments 11
                          // and 12 are the act pair and 13 and 14 the load pair, while settingsOf
                          // takes the load pair as its second and third arguments and the act pair
                          // as its fourth and fifth.
                          return UIModel::create(id, std::move(modelRes),
                                                 settingsOf(std::move(graph), loadCall, loadSelf, actCall, self,
                                                            std::move(actName), modelPos, modelScale, modelRotation,
                                                            cameraPos, cameraScale, cameraRotation));
                      })
        .method("init", initParams,
                [](UIModel& u, std::shared_ptr<UiGraph> graph, std::string actName, vec3 modelPos, vec3 modelScale,
                   vec3 modelRotation, vec3 cameraPos, vec3 cameraScale, vec3 cameraRotation, LuaFunction actCall,
                   LuaTable self, LuaFunction loadCall, LuaTable loadSelf) {
                    // The same crossing as in the constructor: the load pair is given last by the
                    // script but passed right after the graph.
                    u.init(settingsOf(std::move(graph), loadCall, loadSelf, actCall, self, std::move(actName), modelPos,
                                      modelScale, modelRotation, cameraPos, cameraScale, cameraRotation));
                })
        .method("initRes", "autoRes", [](UIModel& u, std::shared_ptr<resource::AutoRes> handle) { u.initRes(handle); })
        .method("play", "actName, speed, actCompleteCall, self",
                [](UIModel& u, std::string actName, float speed, LuaFunction call, LuaTable self) {
                    // A nil callback reaches play as an empty function.
                    u.play(actName, speed, withSelf(call, self));
                })
        .method("rotateModel", "axis, angle, space",
                [](UIModel& u, vec3 axis, float angle, int32_t space) { u.rotateModel(axis, angle, space); })
        .method("grayed", "gray", [](UIModel& u, bool gray) { u.grayed(gray); })
        .method("hide", "disposed", [](UIModel& u, bool disposed) { u.hide(disposed); })
        .staticMethod("SetNotTimeScale", "trans, b, speed",
                      [](engine::Transform* trans, bool b, float speed) { presentation::SetNotTimeScale(trans, b, speed); })
        .method("SetUIEffect", [](UIModel& u) { u.SetUIEffect(); })
        .method("setRolePart", "path, bonName", [](UIModel& u, std::string path, std::string bone) { u.setRolePart(path, bone); })
        .method("setItemChild", "path, partPos, localPos, localRot, localScale, callback, param",
                [](UIModel& u, std::string path, std::string partPos, vec3 pos, vec3 rot, vec3 scale, LuaFunction call,
                   LuaTable param) { u.setItemChild(path, partPos, pos, rot, scale, withSelf(call, param)); })
        .method("clearItemChild", [](UIModel& u) { u.clearItemChild(); })
        .method("setItemChildHighlight", "partPos, state",
                [](UIModel& u, std::string partPos, bool state) { u.setItemChildHighlight(partPos, state); })
        .method("setItemChildOpacity", "partPos, opacity",
                [](UIModel& u, std::string partPos, float opacity) { u.setItemChildOpacity(partPos, opacity); })
        .property("root", [](UIModel& u) { return u.root; },
                  [](UIModel& u, std::shared_ptr<engine::GameObject> o) { u.root = std::move(o); })
        .property("renderModel", [](UIModel& u) { return u.renderModel; },
                  [](UIModel& u, std::shared_ptr<engine::GameObject> o) { u.renderModel = std::move(o); })
        .property("renderCamera", [](UIModel& u) { return u.renderCamera; },
                  [](UIModel& u, std::shared_ptr<engine::Camera> c) { u.renderCamera = std::move(c); })
        .property("autoRes", [](UIModel& u) { return u.autoRes; },
                  [](UIModel& u, std::shared_ptr<resource::AutoRes> r) { u.autoRes = std::move(r); })
        .property("modelTrans", [](UIModel& u) { return std::shared_ptr<ModelTrans>(u.shared_from_this(), &u.modelTrans); })
        .property("cameraTrans", [](UIModel& u) { return std::shared_ptr<ModelTrans>(u.shared_from_this(), &u.cameraTrans); })
        .property("modelRes", [](UIModel& u) { return u.modelRes; }, [](UIModel& u, std::string r) { u.modelRes = std::move(r); })
        .property("id", [](UIModel& u) { return u.id; }, [](UIModel& u, int32_t id) { u.id = id; })
        .property("renderTexture", [](UIModel& u) { return u.renderTexture(); })
        .property("image", [](UIModel& u) { return u.image(); });

    // One list of names serves both forms of show, because they differ only in the types of
    // load_self and self.
    constexpr const char* showParams =
        "path, graph, load_complete_call, load_self, act_complete_call, self, actName, modelPos, modelScale, "
        "modelRotation, cameraPos, cameraScale, cameraRotation";
    // The table form of show comes first, so a call with nil for both selves takes it; the
    // component form is for calls where at least one self is a component, and the other may be
    // null.
    root.staticClass("UIModelProxy")
        .function(
            "show", showParams,
            [](std::string path, std::shared_ptr<UiGraph> graph, LuaFunction loadCall, LuaTable loadSelf,
               LuaFunction actCall, LuaTable self, std::string actName, vec3 modelPos, vec3 modelScale, vec3 modelRotation,
               vec3 cameraPos, vec3 cameraScale, vec3 cameraRotation) {
                // After the path, the script's arguments are already in settingsOf's order, load
                // pair first, so nothing crosses here as it does in init.
                return presentation::UIModelProxy::show(
                    path, settingsOf(std::move(graph), loadCall, loadSelf, actCall, self, std::move(actName), modelPos,
                                     modelScale, modelRotation, cameraPos, cameraScale, cameraRotation));
            },
            showParams,
            [](std::string path, std::shared_ptr<UiGraph> graph, LuaFunction loadCall, engine::Component* loadSelf,
               LuaFunction actCall, engine::Component* self, std::string actName, vec3 modelPos, vec3 modelScale,
               vec3 modelRotation, vec3 cameraPos, vec3 cameraScale, vec3 cameraRotation) {
                // The peers are resolved before show is called, so an unconnected pair throws
                // without a view having been requested. From here on the callbacks hold the peer
                // tables and not the raw component pointers.
                auto [loadPeer, peer] = peersOf(loadSelf, self);
                return presentation::UIModelProxy::show(
                    path, settingsOf(std::move(graph), loadCall, loadPeer, actCall, peer, std::move(actName), modelPos,
                                     modelScale, modelRotation, cameraPos, cameraScale, cameraRotation));
            })
        .function("hide", "uiModel, dispose",
                  [](std::shared_ptr<UIModel> view, bool dispose) { presentation::UIModelProxy::hide(view, dispose); })
        .function("variantAddress", "path", [](std::string path) { return presentation::uiVariantAddress(path); });
}

void bindRenderModel(bridge::ModuleBinder& root) {
    // The properties of this class have getters only, unlike UIModel, where scripts may also
    // replace root, renderModel, renderCamera and autoRes. In show, the part table is converted by
    // partConfig before the view sees it.
    root.klass<RenderModel>("RenderModel")
        .constructors("gGraph, modelPos, modelRota, modelScale, cameraPos, cameraRota, rotatMode",
                      [](std::shared_ptr<UiGraph> graph, vec3 modelPos, vec3 modelRota, vec3 modelScale,
                         vec3 cameraPos, vec3 cameraRota, int32_t rotatMode) {
                          // The model vectors go position, rotation, scale here, whereas UIModel's
                          // forms use position, scale, rotation. All are vec3, so a mix-up
                          // compiles and shows only as a wrongly placed model. The camera has no
                          // scale.
                          return RenderModel::create(std::move(graph), modelPos, modelRota, modelScale, cameraPos,
                                                     cameraRota, rotatMode);
                      })
        .staticProperty("uiModelLayer", [] { return RenderModel::uiModelLayer(); })
        .staticProperty("trap", [] { return RenderModel::trap(); })
        .method("show", "path, partData", [](RenderModel& r, std::string path, LuaTable parts) { r.show(path, partConfig(parts)); })
        .method("changeSkin", "part, newPath", [](RenderModel& r, std::string part, std::string path) { r.changeSkin(part, path); })
        .method("setSkinColor", "part, color", [](RenderModel& r, std::string part, engine::Color c) { r.setSkinColor(part, c); },
                "part, color, index",
                [](RenderModel& r, std::string part, engine::Color c, int32_t index) { r.setSkinColor(part, c, index); })
        .method("removeSkin", "part", [](RenderModel& r, std::string part) { r.removeSkin(part); })
        .method("playAni", "aniName", [](RenderModel& r, std::string name) { r.playAni(name); })
        .method("hide", [](RenderModel& r) { r.hide(); })
        .method("dispose", [](RenderModel& r) { r.dispose(); })
        .method("IsDispose", [](RenderModel& r) { return r.IsDispose(); })
        .method("GetWeaponBone", "boneName", [](RenderModel& r, std::string name) { return r.GetWeaponBone(name); })
        .method("IsWeaponSame", "weaponName", [](RenderModel& r, std::string name) { return r.IsWeaponSame(name); })
        .method("UpdateWeapon", "autoRes", [](RenderModel& r, std::shared_ptr<resource::AutoRes> h) { r.UpdateWeapon(h); })
        .method("ShowHideWeapon", "isShow", [](RenderModel& r, bool show) { return r.ShowHideWeapon(show); })
        .method("getskinobj", [](RenderModel& r) { return r.getskinobj(); })
        .method("SetUIEffect", [](RenderModel& r) { r.SetUIEffect(); })
        .method("setItemChild", "path, partPos, localPos, localRot, localScale, rotatMode, callback, param",
                [](RenderModel& r, std::string path, std::string partPos, vec3 pos, vec3 rot, vec3 scale, int32_t mode,
                   LuaFunction call, LuaTable param) {
                    // param takes the place of self in withSelf: the callback gets it as its only
                    // argument, or no argument when it is nil. UIModel's setItemChild does the
                    // same.
                    r.setItemChild(path, partPos, pos, rot, scale, mode, withSelf(call, param));
                })
        .method("clearItemChild", [](RenderModel& r) { r.clearItemChild(); })
        .method("disposeItemChild", [](RenderModel& r) { r.disposeItemChild(); })
        .method("setItemChildHighlight", "partPos, state",
                [](RenderModel& r, std::string partPos, bool state) { r.setItemChildHighlight(partPos, state); })
        .method("setItemChildOpacity", "partPos, opacity",
                [](RenderModel& r, std::string partPos, float opacity) { r.setItemChildOpacity(partPos, opacity); })
        .property("modelId", [](RenderModel& r) { return r.modelId(); })
        .property("renderTexture", [](RenderModel& r) { return r.renderTexture(); })
        .property("camera", [](RenderModel& r) { return r.camera(); })
        .property("image", [](RenderModel& r) { return r.image(); });
}

}  // namespace

// installBoneFunctions stores only a lookup and reads no global yet, so the scripts may define the
// bone functions after this has run, as long as they exist when a view asks for them.
void bindModelViews(lua_State* L) {
    bridge::ModuleBinder root(L);
    bindUIModel(root);
    bindRenderModel(root);
    installBoneFunctions(L);
}

}  // namespace script
