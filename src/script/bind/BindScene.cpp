// SceneManager, Scene, the scene environment (SceneRoot, DayNightSetting, AlphaGO,
// AlphaRange) and camera control (CameraManager, CameraLimit, CameraMove).
#include "engine/log/Log.h"
#include "host/scene/SceneManager.h"
#include "input/camera/CameraDragComonent.h"
#include "input/camera/CameraManager.h"
#include "presentation/environment/GerstnerWavesScript.h"
#include "presentation/environment/SceneRoot.h"
#include "script/bind/Bindings.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using bridge::LuaFunction;
using environment::AlphaGO;
using environment::AlphaRange;
using environment::DayNightSetting;
using environment::SceneRoot;
using host::Scene;
using host::SceneManager;
using input::CameraLimit;
using input::CameraMove;
using ScenePtr = std::shared_ptr<Scene>;

// The scripts assign one handler to an event variable (nil clears it); the pin is dropped
// with its VM, and a Lua error in it is logged while the frame goes on.
struct SceneEventSlots {
    // The handler last assigned to each event, kept so that a script reading the variable gets
    // back what it wrote.
    LuaFunction switched, loaded, unloaded;
};
// Created on first use and alive until the process ends. The bindings capture references to it,
// and a later bindScene for another VM finds the same slots.
SceneEventSlots& slots() {
    static SceneEventSlots s;
    return s;
}

// Callers name the event type and the handler's argument types explicitly, as Args cannot be
// deduced from the parameters. They must match what the event sends: two scenes for Switched, one
// each for Loaded and Unloaded.
template <class Event, class... Args>
void assign(Event& event, LuaFunction& slot, LuaFunction handler) {
    // The old handler goes before the new one is subscribed. Otherwise each assignment would add
    // another, and one scene switch would call them all.
    event.clear();
    // Stored before the nil test, so that after assigning nil the variable also reads as nil and
    // the old function is released.
    slot = std::move(handler);
    if (slot.isNil()) return;
    // Subscribes a copy of the function and not a reference to the slot: a handler in the event is
    // unaffected when the slot changes, and only a new assign replaces it.
    event.subscribe([f = slot](Args... args) {
        if (f.isNil()) return;
        // The call runs inside guarded, so an error in the script's handler is logged and does not
        // leave the event's dispatch.
        engine::Log::guarded([&] { f.call(args...); }, "unknown exception in a scene event handler");
    });
}

void bindScenes(bridge::ModuleBinder& root) {
    // The nested C++ enum is bound at the top level under a joined name, so scripts write
    // Scene_State.Loaded.
    root.enumeration<Scene::State>("Scene_State")
        .value("Loading", Scene::State::Loading)
        .value("Loaded", Scene::State::Loaded)
        .value("Unloading", Scene::State::Unloading)
        .value("Unloaded", Scene::State::Unloaded);
    // Scripts can create a Scene from a path alone or from a path and a name. Its four properties
    // have no setters and are read-only. Root is cast dynamically: if the stored root is not a
    // SceneRoot, the script gets nil instead of an object of the wrong type.
    root.klass<Scene>("Scene")
        .constructors("path", [](std::string path) { return std::make_shared<Scene>(path); }, "path, name",
                      [](std::string path, std::string name) { return std::make_shared<Scene>(path, name); })
        .property("Name", [](Scene& s) { return s.name; })
        .property("Path", [](Scene& s) { return s.path; })
        .property("Root", [](Scene& s) { return std::dynamic_pointer_cast<SceneRoot>(s.Root); })
        .property("state", [](Scene& s) { return s.state; })
        .method("SetActive", [](Scene& s) { s.SetActive(); })
        .method("IsValid", [](Scene& s) { return s.IsValid(); });

    // A reference to the static object, not a copy. The lambdas below capture it by reference and
    // run long after this function has returned; with a local copy they would dangle.
    auto& s = slots();
    // Variables with only a getter are read-only to scripts. The three events at the end read from
    // their slot and write through assign, so handler and slot change together; writing a slot
    // directly would leave the old handler subscribed.
    root.staticClass("SceneManager")
        .function("addScene", "path", [](std::string path) {
            // The script gives only the path, and the engine scene is found by the name taken from
            // it. nameOfPath therefore has to yield the names the engine uses.
            SceneManager::addScene(path, engine::Scenes::getSceneByName(Scene::nameOfPath(path)));
        })
        .function("removeScene", "path", [](std::string path) { SceneManager::removeScene(path); })
        .function("GetByName", "name", [](std::string name) { return SceneManager::GetByName(name); })
        .function("SetActiveMainScene", [] { SceneManager::SetActiveMainScene(); })
        .variable("CurrentScene", [] { return SceneManager::CurrentScene(); })
        .variable("MainScene", [] { return SceneManager::MainScene(); })
        .variable("PersistScene", [] { return SceneManager::PersistScene(); })
        .variable("SceneList", [] { return SceneManager::SceneList(); })
        .variable("MainCamera", [] { return SceneManager::MainCamera(); })
        .variable("_uiModel", [] { return SceneManager::_uiModel(); })
        .variable("_uiRender", [] { return SceneManager::_uiRender(); })
        .variable("SceneParentNode", [] { return SceneManager::SceneParentNode(); },
                  [](engine::Transform* t) {
                      // The script passes a raw pointer, while the node is held as a shared one.
                      // shared_from_this joins the existing owners; building a new shared pointer
                      // from the raw one would delete the object twice. The object must already be
                      // owned by a shared pointer. The cast brings the base type back to
                      // Transform, and nil clears the node.
                      SceneManager::SceneParentNode() =
                          t ? std::static_pointer_cast<engine::Transform>(t->shared_from_this()) : nullptr;
                  })
        .variable("ScenePuppetMasterNode", [] { return SceneManager::ScenePuppetMasterNode(); },
                  [](engine::Transform* t) {
                      // Same conversion as for SceneParentNode, with nil clearing the node.
                      SceneManager::ScenePuppetMasterNode() =
                          t ? std::static_pointer_cast<engine::Transform>(t->shared_from_this()) : nullptr;
                  })
        .variable("Switched", [&s] { return s.switched; },
                  [&s](LuaFunction f) { assign<SceneManager::SwitchEvent, ScenePtr, ScenePtr>(SceneManager::Switched(), s.switched, std::move(f)); })
        .variable("Loaded", [&s] { return s.loaded; },
                  [&s](LuaFunction f) { assign<SceneManager::SceneEvent, ScenePtr>(SceneManager::Loaded(), s.loaded, std::move(f)); })
        .variable("Unloaded", [&s] { return s.unloaded; },
                  [&s](LuaFunction f) { assign<SceneManager::SceneEvent, ScenePtr>(SceneManager::Unloaded(), s.unloaded, std::move(f)); });
}

// The fields are bound as pointers to data members, so reading or writing one runs no code of the
// class. Where a change needs further work, a script has to call the matching method itself.
void bindEnvironment(bridge::ModuleBinder& root) {
    root.enumeration<environment::AlphaType>("AlphaType")
        .value("HALF_LR", environment::AlphaType::HALF_LR)
        .value("ALPHA_LR", environment::AlphaType::ALPHA_LR)
        .value("HALF_UD", environment::AlphaType::HALF_UD)
        .value("ALPHA_UD", environment::AlphaType::ALPHA_UD);
    root.enumeration<environment::DayNight>("DayNight")
        .value("NONE", environment::DayNight::NONE)
        .value("Day", environment::DayNight::Day)
        .value("Night", environment::DayNight::Night)
        .value("Dusk", environment::DayNight::Dusk);
    // Two names differ only in case: alphaType is the member itself and can be written, AlphaType
    // is the result of AlphaTypeValue() and is read-only.
    root.klass<AlphaRange>("AlphaRange")
        .constructor<>()
        .field("alphaType", &AlphaRange::alphaType)
        .field("max", &AlphaRange::max)
        .field("min", &AlphaRange::min)
        .field("camera_id", &AlphaRange::camera_id)
        .property("AlphaType", [](AlphaRange& r) { return r.AlphaTypeValue(); });
    root.klass<AlphaGO>("AlphaGO").constructor<>().field("go", &AlphaGO::go).field("range", &AlphaGO::range);
    // ChangeAlpha takes its first argument as a plain integer and not as the DayNight enumeration
    // bound above; the same goes for ChangeDayNight on SceneRoot.
    root.klass<DayNightSetting, engine::Behaviour>("DayNightSetting")
        .field("dayNight", &DayNightSetting::dayNight)
        .field("skyboxColor", &DayNightSetting::skyboxColor)
        .field("sunSource", &DayNightSetting::sunSource)
        .field("viceLight", &DayNightSetting::viceLight)
        .field("shadowColor", &DayNightSetting::shadowColor)
        .field("ambientColor", &DayNightSetting::ambientColor)
        .field("fogColor", &DayNightSetting::fogColor)
        .field("fogMode", &DayNightSetting::fogMode)
        .field("fogStart", &DayNightSetting::fogStart)
        .field("fogEnd", &DayNightSetting::fogEnd)
        .field("preview", &DayNightSetting::preview)
        .method("ChangeSetting", [](DayNightSetting& d) { d.ChangeSetting(); })
        .method("ChangeAlpha", "d_n, time", [](DayNightSetting& d, int32_t dn, float time) { d.ChangeAlpha(dn, time); });
    // AddObjectToPool receives a shared pointer, so the object exists at least for the length of
    // the call, even if the script lets go of it.
    root.klass<SceneRoot, engine::Behaviour>("SceneRoot")
        .field("weather_camera_root", &SceneRoot::weather_camera_root)
        .field("main_light", &SceneRoot::main_light)
        .field("vice_Light", &SceneRoot::vice_Light)
        .field("night", &SceneRoot::night)
        .field("day", &SceneRoot::day)
        .field("dusk", &SceneRoot::dusk)
        .field("alphaGOs", &SceneRoot::alphaGOs)
        .field("mainCamera", &SceneRoot::mainCamera)
        .field("FBVisible", &SceneRoot::FBVisible)
        .field("cameraLimit", &SceneRoot::cameraLimit)
        .field("file", &SceneRoot::file)
        .field("group_off", &SceneRoot::group_off)
        .field("group_rot", &SceneRoot::group_rot)
        .method("GetObjectPool", [](SceneRoot& r) { return r.GetObjectPool(); })
        .method("AddObjectToPool", "obj",
                [](SceneRoot& r, std::shared_ptr<engine::GameObject> o) { r.AddObjectToPool(o); })
        .method("ChangeDayNight", "dayOrNight", [](SceneRoot& r, int32_t d) { r.ChangeDayNight(d); })
        .method("resetLight_Weather", [](SceneRoot& r) { r.resetLight_Weather(); });
    root.klass<environment::GerstnerWavesScript, engine::Behaviour>("GerstnerWavesScript")
        .field("numberOfWaves", &environment::GerstnerWavesScript::numberOfWaves)
        .field("speed", &environment::GerstnerWavesScript::speed)
        .field("maxAmplitude", &environment::GerstnerWavesScript::maxAmplitude)
        .field("minAmplitude", &environment::GerstnerWavesScript::minAmplitude)
        .field("maxLambda", &environment::GerstnerWavesScript::maxLambda);
}

void bindCameraControl(bridge::ModuleBinder& root) {
    root.enumeration<CameraMove>("CameraMove")
        .value("ALL", CameraMove::ALL)
        .value("NO_LR", CameraMove::NO_LR)
        .value("NO_UD", CameraMove::NO_UD)
        .value("NO_ZOOM", CameraMove::NO_ZOOM)
        .value("NO", CameraMove::NO);
    // The argument order is uneven and has to be kept: maximum before minimum for the X rotation,
    // but minimum before maximum for the distance and the Y rotation. All six are floats, so
    // swapping two of them raises no error.
    root.klass<CameraLimit>("CameraLimit")
        .constructors("camera, center, maxRotX, minRotX, minDis, maxDis, cameraMove, minRotY, maxRotY",
                      [](std::shared_ptr<engine::VirtualCamera> camera, engine::Transform* center, float maxRotX,
                         float minRotX, float minDis, float maxDis, CameraMove move, float minRotY, float maxRotY) {
                          // Joins the transform's existing shared ownership, as for the scene
                          // nodes above; a nil center is passed on as a null pointer.
                          auto c = center ? std::static_pointer_cast<engine::Transform>(center->shared_from_this()) : nullptr;
                          return std::make_shared<CameraLimit>(camera, c, maxRotX, minRotX, minDis, maxDis, move, minRotY,
                                                               maxRotY);
                      })
        .field("camera", &CameraLimit::camera)
        .field("center", &CameraLimit::center)
        .field("minRotX", &CameraLimit::minRotX)
        .field("maxRotX", &CameraLimit::maxRotX)
        .field("minRotY", &CameraLimit::minRotY)
        .field("maxRotY", &CameraLimit::maxRotY)
        .field("cameraMove", &CameraLimit::cameraMove)
        .field("minDis", &CameraLimit::minDis)
        .field("maxDis", &CameraLimit::maxDis)
        .field("cameraMoveI", &CameraLimit::cameraMoveI)
        .method("save", [](CameraLimit& l) { l.save(); })
        .method("reset", [](CameraLimit& l) { l.reset(); });
    using Base = host::SingletonComponent<input::CameraManager>;
    // The singleton base is bound as a class of its own and ahead of CameraManager, which names it
    // as its base. Instance is declared here, on the base.
    root.klass<Base, engine::Behaviour>("SingletonComponent_CameraManager")
        .staticProperty("Instance", [] { return Base::Instance(); });
    // Assigning mainCamera goes through setMainCamera, so the manager sees the change. rigBrain
    // has no setter.
    root.klass<input::CameraManager, Base>("CameraManager")
        .staticProperty("mainCamera", [] { return input::CameraManager::mainCamera(); },
                        [](std::shared_ptr<engine::Camera> c) { input::CameraManager::setMainCamera(c); })
        .staticProperty("rigBrain", [] { return input::CameraManager::rigBrain(); });
    // The spelling of the class name is part of the script API; correcting it here would break
    // scripts that use it.
    root.klass<input::CameraDragComonent, engine::Behaviour>("CameraDragComonent")
        .field("speed", &input::CameraDragComonent::speed)
        .field("Rot_XY", &input::CameraDragComonent::Rot_XY)
        .field("curDis", &input::CameraDragComonent::curDis);
}

}  // namespace

// Registers the three groups on one root binder. The event slots are the only state here that
// outlives the call.
void bindScene(lua_State* L) {
    bridge::ModuleBinder root(L);
    bindScenes(root);
    bindEnvironment(root);
    bindCameraControl(root);
}

}  // namespace script
