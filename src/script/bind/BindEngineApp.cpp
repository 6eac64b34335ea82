// Engine.Time, Engine.Screen, Engine.Application, Engine.Debug, Engine.LayerMask and enums.
#include <lua.hpp>

#include "engine/app/Application.h"
#include "engine/core/Layers.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "script/bind/Bindings.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using engine::Application;
using engine::Time;

// Debug.Log(message) writes any value in its text form.
std::string textOf(lua_State* L, int idx) {
    // Goes through the global tostring, so nil, booleans and tables with a __tostring metamethod
    // all get their usual text. The name is looked up on every call, so a replacement installed by
    // a script takes effect here too.
    lua_getglobal(L, "tostring");
    // The function was pushed first, which shifts relative positions, so idx must be an absolute
    // index; debugLog passes 1.
    lua_pushvalue(L, idx);
    lua_call(L, 1, 1);
    // lua_tostring gives null for a result that is neither string nor number, and a std::string
    // must not be built from null. The text is copied before the pop because Lua's pointer is only
    // sure to last while the value is on the stack.
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

// The severity is a template argument, so each level becomes its own plain Lua C function and
// needs no upvalue. Only the first argument is written.
template <engine::LogSeverity severity>
int debugLog(lua_State* L) {
    engine::Log::write(severity, textOf(L, 1));
    return 0;
}

// Combines any number of layer names into one bit mask. If two names resolve to layers 5 and 8,
// the result is 32 | 256 = 288; with no arguments it is 0.
int layerMask(lua_State* L) {
    int mask = 0;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        // A argument that is neither string nor number raises a Lua error here, so the script gets
        // no partial mask.
        int layer = engine::Layers::nameToLayer(luaL_checkstring(L, i));
        // A negative layer means the name was not found. It is skipped, since shifting by a
        // negative count is undefined, and the other names still count.
        if (layer >= 0) mask |= 1 << layer;
    }
    lua_pushinteger(L, mask);
    return 1;
}

void bindTime(bridge::ModuleBinder& engine) {
    // The clock readings have getters only; fixedDeltaTime and timeScale also take a setter. The
    // frame count is converted to double, the form of a Lua number.
    engine.staticClass("Time")
        .variable("time", [] { return Time::time(); })
        .variable("unscaledTime", [] { return Time::unscaledTime(); })
        .variable("deltaTime", [] { return Time::deltaTime(); })
        .variable("unscaledDeltaTime", [] { return Time::unscaledDeltaTime(); })
        .variable("realtimeSinceStartup", [] { return Time::realtimeSinceStartup(); })
        .variable("frameCount", [] { return static_cast<double>(Time::frameCount()); })
        .variable("fixedDeltaTime", [] { return Time::fixedDeltaTime(); }, [](double s) { Time::setFixedDeltaTime(s); })
        .variable("timeScale", [] { return Time::timeScale(); }, [](double s) { Time::setTimeScale(s); });
}

void bindScreen(bridge::ModuleBinder& engine) {
    // Size and dpi are read-only here, and a new size goes through SetResolution. sleepTimeout is
    // offered under Screen, but its value is held by Application, so C++ code must change it
    // there.
    engine.staticClass("Screen")
        .variable("width", [] { return engine::Screen::width(); })
        .variable("height", [] { return engine::Screen::height(); })
        .variable("dpi", [] { return engine::Screen::dpi(); })
        .variable("sleepTimeout", [] { return Application::sleepTimeout(); },
                  [](int timeout) { Application::setSleepTimeout(timeout); })
        .function("SetResolution", "width, height, fullscreen",
                  [](int w, int h, bool fullscreen) { engine::Screen::setResolution(w, h, fullscreen); });
}

void bindApplication(bridge::ModuleBinder& engine) {
    // These names are what scripts compare Application.platform with. A platform added to the C++
    // enum has no name in scripts until it is listed here as well.
    engine.enumeration<engine::RuntimePlatform>("RuntimePlatform")
        .value("LinuxPlayer", engine::RuntimePlatform::LinuxPlayer)
        .value("Android", engine::RuntimePlatform::Android)
        .value("IPhonePlayer", engine::RuntimePlatform::IPhonePlayer)
        .value("WindowsEditor", engine::RuntimePlatform::WindowsEditor)
        .value("LinuxEditor", engine::RuntimePlatform::LinuxEditor)
        .value("OSXEditor", engine::RuntimePlatform::OSXEditor);
    engine.enumeration<engine::NetworkReachability>("NetworkReachability")
        .value("NotReachable", engine::NetworkReachability::NotReachable)
        .value("ReachableViaCarrierDataNetwork", engine::NetworkReachability::ReachableViaCarrierDataNetwork)
        .value("ReachableViaLocalAreaNetwork", engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // platform and internetReachability return values of the two enumerations bound above.
    // targetFrameRate is the one variable here that scripts can assign. Quit without an argument
    // ends with exit code 0, and its second form passes on the given code.
    engine.staticClass("Application")
        .variable("platform", [] { return Application::platform(); })
        .variable("isEditor", [] { return Application::isEditor(); })
        .variable("isMobilePlatform", [] { return Application::isMobilePlatform(); })
        .variable("isPlaying", [] { return Application::isPlaying(); })
        .variable("persistentDataPath", [] { return Application::persistentDataPath(); })
        .variable("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
        .variable("temporaryCachePath", [] { return Application::temporaryCachePath(); })
        .variable("dataPath", [] { return Application::dataPath(); })
        .variable("version", [] { return Application::version(); })
        .variable("identifier", [] { return Application::identifier(); })
        .variable("internetReachability", [] { return Application::internetReachability(); })
        .variable("targetFrameRate", [] { return Application::targetFrameRate(); },
                  [](int fps) { Application::setTargetFrameRate(fps); })
        .function("Quit", [] { Application::quit(0); }, "exitCode", [](int code) { Application::quit(code); })
        .function("OpenURL", "url", [](std::string url) { Application::openURL(url); });
}

void bindDebug(bridge::ModuleBinder& engine) {
    // Bound as raw functions because a message may be of any type: debugLog reads the Lua stack
    // itself instead of having the binder convert to a fixed C++ type. The signature string has to
    // be written by hand for the same reason.
    engine.staticClass("Debug")
        .rawFunction("Log", debugLog<engine::LogSeverity::Info>, "(message: any)")
        .rawFunction("LogWarning", debugLog<engine::LogSeverity::Warning>, "(message: any)")
        .rawFunction("LogError", debugLog<engine::LogSeverity::Error>, "(message: any)");
    // NameToLayer hands its result back unchanged, so a script sees the negative value for an
    // unknown name, whereas GetMask leaves such names out. GetMask is raw because its number of
    // arguments varies.
    engine.staticClass("LayerMask")
        .function("NameToLayer", "layerName", [](std::string name) { return engine::Layers::nameToLayer(name); })
        .function("LayerToName", "layer", [](int layer) { return engine::Layers::layerToName(layer); })
        .rawFunction("GetMask", layerMask, "(...: string): integer");
}

}  // namespace

// Puts all of these classes into the same Engine module that bindCharacters extends, so a class
// name must be unique across both.
void bindEngineApp(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    bindTime(engine);
    bindScreen(engine);
    bindApplication(engine);
    bindDebug(engine);
}

}  // namespace script
