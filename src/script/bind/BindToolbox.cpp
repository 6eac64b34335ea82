// HostTool and MacProxy, the scripts' toolbox, and the navigation components they reach
// (Engine.NavMeshSurface, Engine.NavMeshSource).
#include "bridge/Binder.h"
#include "bridge/CFunctions.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "script/bind/Bindings.h"
#include "script/bind/ComponentLookup.h"
#include "script/bind/LuaUtility.h"
#include "script/bind/ValueTypes.h"
#include "util/toolbox/HostTool.h"

namespace script {
namespace {

using glm::vec3;
using util::HostTool;
using ObjectPtr = std::shared_ptr<engine::Object>;

// Builds the Lua side of the toolbox: the navigation components go into the Engine module, while
// HostTool and MacProxy sit at the root. bindToolbox is the way in; it makes one root binder for
// the state and passes it, or the Engine module taken from it, to a helper for each group. The
// helpers register small lambdas that forward to C++, some first turning an object into its game
// object with gameObjectOf. HostTool is filled in two passes, by bindHostTool and then
// bindHostToolRender. hostToolGetType is the exception: it works on the Lua stack directly,
// because it accepts a value of any type.
int hostToolGetType(lua_State* L) {
    bridge::checkArgCount(L, 1);
    // lua_isnil is false for an argument that was not passed at all, so the count is checked first
    // and this test handles only an explicit nil. luaL_error does not return; the return in front
    // of it is just the usual form.
    if (lua_isnil(L, 1)) return luaL_error(L, "HostTool.GetType: the value is nil");
    // lua_pushstring makes its own copy of the text, so the pointer from typeName need only stay
    // valid during this call.
    lua_pushstring(L, LuaUtility::typeName(L, 1));
    return 1;
}

void bindNavComponents(bridge::ModuleBinder& engineModule) {
    using engine::NavMeshSurface;
    // Turns a pointer to a float member into a getter and setter pair, so one lambda serves all
    // five build settings. For agentRadius, the first half reads s.settings.agentRadius and the
    // second assigns it. The setter changes nothing but that field: it does not build the mesh,
    // which scripts ask for separately through BuildNavMesh.
    auto setting = [](float engine::NavMeshBuildSettings::*field) {
        // The member pointer is captured by value, because both closures are used long after this
        // call has returned and its parameter is gone.
        return std::make_pair([field](NavMeshSurface& s) { return s.settings.*field; },
                              [field](NavMeshSurface& s, float v) { s.settings.*field = v; });
    };
    auto radius = setting(&engine::NavMeshBuildSettings::agentRadius);
    auto height = setting(&engine::NavMeshBuildSettings::agentHeight);
    auto climb = setting(&engine::NavMeshBuildSettings::agentClimb);
    auto slope = setting(&engine::NavMeshBuildSettings::agentSlope);
    auto voxel = setting(&engine::NavMeshBuildSettings::voxelSize);
    // hasMesh has no setter: it reports whether data() currently holds something, so it is worked
    // out again at each read.
    engineModule.klass<NavMeshSurface, engine::Behaviour>("NavMeshSurface")
        .method("BuildNavMesh", [](NavMeshSurface& s) { return s.buildNavMesh(); })
        .property("agentRadius", radius.first, radius.second)
        .property("agentHeight", height.first, height.second)
        .property("agentClimb", climb.first, climb.second)
        .property("agentSlope", slope.first, slope.second)
        .property("voxelSize", voxel.first, voxel.second)
        .property("hasMesh", [](NavMeshSurface& s) { return static_cast<bool>(s.data()); });
    // Three indices make one triangle and the division drops a remainder: 12 indices give 4, and 0
    // give 0.
    engineModule.klass<engine::NavMeshSource, engine::Component>("NavMeshSource")
        .property("area", [](engine::NavMeshSource& s) { return s.area; },
                  [](engine::NavMeshSource& s, int32_t area) {
                      // setArea answers false when it refuses a value. Throwing here keeps an
                      // assignment such as area = 16 from being dropped without the script
                      // noticing.
                      if (!s.setArea(area)) throw std::invalid_argument("NavMeshSource.area: an area is 0..15");
                  })
        .property("triangleCount", [](engine::NavMeshSource& s) { return static_cast<int32_t>(s.indices.size() / 3); });
}

// The quoted names are what scripts call, so their spelling, "destory" included, has to stay in
// step with the scripts. BeginSample has a second form that accepts an object and ignores it; both
// forms start a sample by name alone. SyncLayer takes an object and resolves its game object,
// whereas ChangeLayer wants the transform itself.
void bindHostTool(bridge::ModuleBinder& root) {
    root.staticClass("HostTool")
        .function("GetAroundPositionOnMesh", "sourcePos, maxDistance, areaMask",
                  [](vec3 source, float maxDistance, int32_t areaMask) {
                      return HostTool::GetAroundPositionOnMesh(source, maxDistance, areaMask);
                  })
        .function("ChangeWriteState", "canWrite", [](bool canWrite) { HostTool::ChangeWriteState(canWrite); })
        .function("AddAiStateDic", "gid, frame, state, result, do_a",
                  [](int32_t gid, int32_t frame, int32_t state, bool result, int32_t doA) {
                      HostTool::AddAiStateDic(gid, frame, state, result, doA);
                  })
        .function("DoFileLogger", "gid", [](int32_t gid) { HostTool::DoFileLogger(gid); })
        .function("destory", "obj", [](ObjectPtr obj) { HostTool::destory(obj); })
        .function("BeginSample", "name", [](std::string name) { HostTool::BeginSample(name); }, "name, obj",
                  [](std::string name, ObjectPtr) { HostTool::BeginSample(name); })
        .function("EndSample", [] { HostTool::EndSample(); })
        .function("SyncLayer", "obj, layer",
                  [](ObjectPtr obj, int32_t layer) { HostTool::SyncLayer(gameObjectOf(obj), layer); })
        .function("ChangeLayer", "transform, layer",
                  [](engine::Transform* t, int32_t layer) { HostTool::ChangeLayer(t, layer); })
        .function("ExitGame", [] { HostTool::ExitGame(); })
        .function("GetUIEffectPool", [] { return HostTool::GetUIEffectPool(); })
        .function("GetTransformForLauncher", "nodeName, create",
                  [](std::string name, bool create) { return HostTool::GetTransformForLauncher(name, create); })
        .rawFunction("GetType", hostToolGetType, "(object: any): string")
        .function("getApplicationNetworkState", [] { return HostTool::getApplicationNetworkState(); })
        .function("HapticsOnOff", "isHaptics", [](bool on) { HostTool::HapticsOnOff(on); })
        .function("Vibrate", [] { HostTool::Vibrate(); })
        .function("Haptics", "hapticsType", [](int32_t type) { HostTool::Haptics(type); })
        .function("TransientHaptic", "intensity, feel",
                  [](float intensity, float feel) { HostTool::TransientHaptic(intensity, feel); })
        .function("ContinuousHaptic", "duration, intensity, feel",
                  [](float duration, float intensity, float feel) { HostTool::ContinuousHaptic(duration, intensity, feel); })
        .function("StopContinuousHaptic", [] { HostTool::StopContinuousHaptic(); })
        .function("StopAllHaptics", [] { HostTool::StopAllHaptics(); });
}

// Loader, UI object and camera arguments arrive as shared pointers and go on as raw ones. The
// parameter keeps the object alive for the length of the call only, and an empty pointer is passed
// on as null.
void bindHostToolRender(bridge::ModuleBinder& root) {
    using engine::Color;
    // The name is the one bindHostTool used, so this relies on staticClass adding to that class
    // instead of starting a fresh one.
    root.staticClass("HostTool")
        .function("setSceneFog", "start, endDistance, color, mode, on",
                  [](float start, float end, Color color, int32_t mode, bool on) {
                      HostTool::setSceneFog(start, end, color, mode, on);
                  })
        .function("setPrefabOpacity", "obj, opacity",
                  [](ObjectPtr obj, float opacity) { HostTool::setPrefabOpacity(gameObjectOf(obj), opacity); })
        .function("switchShader", "obj, shaderName, isChilder",
                  [](ObjectPtr obj, std::string name, bool isChilder) {
                      HostTool::switchShader(gameObjectOf(obj), name, isChilder);
                  })
        .function("setGObjectBlur", "uiObject",
                  [](std::shared_ptr<engine::ui::UiObject> o) { HostTool::setGObjectBlur(o.get()); })
        .function("SetGlobalVector", "name, value",
                  [](std::string name, glm::vec4 value) { HostTool::SetGlobalVector(name, value); })
        .function("ShaderGlobalFloat", "name, value",
                  [](std::string name, float value) { HostTool::ShaderGlobalFloat(name, value); })
        .function("debugDrawRay", "start, dir, color",
                  [](vec3 start, vec3 dir, Color color) { HostTool::debugDrawRay(start, dir, color); })
        .function("setUIModelTexture", "loader, obj, uiUrl",
                  [](std::shared_ptr<engine::ui::UiLoader> loader, ObjectPtr, std::string url) {
                      // The second argument is accepted but not used. It has to keep its place in
                      // the signature, since the url is read from the third position.
                      HostTool::setUIModelTexture(loader.get(), url);
                  })
        .function("CameraMoveSpeed", "speed", [](float speed) { HostTool::CameraMoveSpeed(speed); })
        .function("ChangeDamping", "camera, num",
                  [](std::shared_ptr<engine::VirtualCamera> camera, float num) { HostTool::ChangeDamping(camera.get(), num); })
        .function("GetFocusCamera", [] { return HostTool::GetFocusCamera(); })
        .function("ChangeFocusCamera", "focusGo", [](ObjectPtr go) { HostTool::ChangeFocusCamera(gameObjectOf(go)); })
        .function("RecoverFocusCamera", "focusGo", [](ObjectPtr go) { HostTool::RecoverFocusCamera(gameObjectOf(go)); });
}

void bindMacProxy(bridge::ModuleBinder& root) {
    root.staticClass("MacProxy")
        .function("GetMacAddress", [] { return util::MacProxy::GetMacAddress(); })
        .function("Md5Sum", "text", [](std::string text) { return util::MacProxy::Md5Sum(text); })
        .function("ReadAllText", "path", [](std::string path) { return util::MacProxy::ReadAllText(path); })
        .function("isEditor", [] { return util::MacProxy::isEditor(); });
}

}  // namespace

void bindToolbox(lua_State* L) {
    bridge::ModuleBinder root(L);
    // Classes made through this binder are reached as Engine.NavMeshSurface and so on, while those
    // made on root need no prefix.
    auto engineModule = root.module("Engine");
    bindNavComponents(engineModule);
    bindHostTool(root);
    bindHostToolRender(root);
    bindMacProxy(root);
}

}  // namespace script
