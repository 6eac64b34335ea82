// UtilProxy, LogEx, and the platform class they hand out: Engine.Tween (with Engine.Ease).
// The navigation components are bound with the toolbox (BindToolbox.cpp).
#include <stdexcept>

#include "content/config/LauncherParam.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/tween/Tween.h"
#include "script/bind/Bindings.h"
#include "script/bind/ComponentLookup.h"
#include "script/bind/LogExBinding.h"
#include "script/bind/ValueTypes.h"
#include "bridge/Binder.h"
#include "bridge/vm/Lua.h"
#include "util/data/UtilProxy.h"

namespace script {
namespace {

using engine::Tween;
using glm::vec3;
using util::UtilProxy;
using BufferPtr = std::shared_ptr<serialize::TBinaryData>;
using ObjectPtr = std::shared_ptr<engine::Object>;

// Binds tweens with their easing names, the UtilProxy helpers and logging, and connects failed
// saves to a script function. bindUtil is the way in: it puts Ease and Tween into the Engine
// module and the rest at the root, then installs the disk-full handler. Control runs both ways,
// since scripts call C++ through the registered lambdas, while tween completion, navigation
// updates and failed saves call back into Lua. Functions given by scripts are held by value inside
// the C++ callbacks.
void bindTween(bridge::ModuleBinder& engineModule) {
    engineModule.enumeration<engine::Ease>("Ease")
        .value("Unset", engine::Ease::Unset)
        .value("Linear", engine::Ease::Linear)
        .value("InSine", engine::Ease::InSine)
        .value("OutSine", engine::Ease::OutSine)
        .value("InOutSine", engine::Ease::InOutSine)
        .value("InQuad", engine::Ease::InQuad)
        .value("OutQuad", engine::Ease::OutQuad)
        .value("InOutQuad", engine::Ease::InOutQuad)
        .value("InCubic", engine::Ease::InCubic)
        .value("OutCubic", engine::Ease::OutCubic)
        .value("InOutCubic", engine::Ease::InOutCubic);
    // Hands back a shared pointer that joins the tween's existing ownership, so a script can chain
    // SetEase, SetDelay and OnComplete on one tween. It requires the tween to be owned by a shared
    // pointer already; otherwise shared_from_this throws.
    auto self = [](Tween& t) { return t.shared_from_this(); };
    // Kill without an argument means kill(false). The setters that return self can be chained;
    // Kill, Complete, Pause and Play return nothing.
    engineModule.klass<Tween>("Tween")
        .method("Kill", [](Tween& t) { t.kill(false); }, "complete", [](Tween& t, bool complete) { t.kill(complete); })
        .method("Complete", [](Tween& t) { t.complete(); })
        .method("Pause", [](Tween& t) { t.pause(); })
        .method("Play", [](Tween& t) { t.play(); })
        .method("IsActive", [](Tween& t) { return t.isActive(); })
        .method("IsPlaying", [](Tween& t) { return t.isPlaying(); })
        .method("IsComplete", [](Tween& t) { return t.isComplete(); })
        .method("SetEase", "ease", [self](Tween& t, engine::Ease ease) { t.setEase(ease); return self(t); })
        .method("SetUpdate", "unscaled", [self](Tween& t, bool unscaled) { t.setUpdate(unscaled); return self(t); })
        .method("SetDelay", "seconds", [self](Tween& t, double seconds) { t.setDelay(seconds); return self(t); })
        .method("OnComplete", "callback", [self](Tween& t, bridge::LuaFunction f) {
            // Nil is turned into an empty callback instead of a closure around nil, so passing nil
            // never leads to calling a function that is not there.
            t.onComplete(f.isNil() ? Tween::Callback() : Tween::Callback([f] { f.call(); }));
            return self(t);
        })
        .property("duration", [](Tween& t) { return t.duration(); })
        .property("elapsed", [](Tween& t) { return t.elapsed(); });
}

// saveLevel returns a result to the script, while saveData returns none. isRelease is read from
// the launcher parameters at each call, not fixed when binding. cameraArea reads and writes the
// C++ static itself, so both sides share one value.
void bindUtilProxy(bridge::ModuleBinder& root) {
    root.staticClass("UtilProxy")
        .function("saveData", "key, bin", [](std::string key, BufferPtr bin) { UtilProxy::saveData(key, bin); })
        .function("readData", "key", [](std::string key) { return UtilProxy::readData(key); })
        .function("saveLevel", "key, bin", [](std::string key, BufferPtr bin) { return UtilProxy::saveLevel(key, bin); })
        .function("readLevelData", "key", [](std::string key) { return UtilProxy::readLevelData(key); })
        .function("clearLevelData", "key", [](std::string key) { UtilProxy::clearLevelData(key); })
        .function("isRelease", [] { return content::LauncherParam::launcherParam()->aab; })
        .function("get_time", [] { return UtilProxy::get_time(); })
        .function("langageIndex", [] { return UtilProxy::langageIndex(); })
        .function("getLanguage", [] { return UtilProxy::getLanguage(); })
        .function("getTimeZone", [] { return UtilProxy::getTimeZone(); })
        .function("GetCountry", [] { return UtilProxy::GetCountry(); })
        .function("get_version_str", [] { return UtilProxy::get_version_str(); })
        .function("get_version", [] { return UtilProxy::get_version(); })
        .function("Base64Encode", "input", [](std::string input) { return UtilProxy::Base64Encode(input); })
        .function("Base64Decode", "input", [](std::string input) { return UtilProxy::Base64Decode(input); })
        .function("Compress", "text", [](std::string text) { return UtilProxy::Compress(text); })
        .function("Decompress", "text", [](std::string text) { return UtilProxy::Decompress(text); })
        .function("createArray", "num", [](int32_t num) { return UtilProxy::createArray(num); })
        .function("ChangeDefaultFont", "fontName", [](std::string fontName) { UtilProxy::ChangeDefaultFont(fontName); })
        .function("onLanguage", "root", [](ObjectPtr res) { UtilProxy::onLanguage(res); })
        .function("ExitGame", [] { UtilProxy::ExitGame(); })
        .function("OpenURL", "url", [](std::string url) { UtilProxy::OpenURL(url); })
        .function("UpdateNavMesh",
                  "surface, callback, arg", [](engine::NavMeshSurface* nav, bridge::LuaFunction fun, bridge::LuaValue arg) {
                      // The function and its argument are copied into the closure because the
                      // callback may run after this lambda has returned. The argument comes back
                      // to the script just as it was given.
                      UtilProxy::UpdateNavMesh(nav, [fun, arg] {
                          // The callback is optional: with nil the update is still requested and
                          // its end goes unreported.
                          if (!fun.isNil()) fun.call(arg);
                      });
                  })
        .function("get_map_rand_pos", [] { return UtilProxy::get_map_rand_pos(); })
        .function("addSkillRadius",
                  "obj, r1, r2, r3",
                  [](ObjectPtr obj, vec3 r1, vec3 r2, vec3 r3) { UtilProxy::addSkillRadius(gameObjectOf(obj), r1, r2, r3); })
        .function("addSkillPath",
                  "obj, point, index",
                  [](ObjectPtr obj, vec3 p, int32_t index) { UtilProxy::addSkillPath(gameObjectOf(obj), p, index); })
        .function("clearSkillPath", "obj, index",
                  [](ObjectPtr obj, int32_t index) { UtilProxy::clearSkillPath(gameObjectOf(obj), index); })
        .variable("cameraArea", [] { return UtilProxy::cameraArea; }, [](vec3 v) { UtilProxy::cameraArea = v; });
}

}  // namespace

// Binds everything into the given state, then sets a handler that belongs to UtilProxy and not to
// that state. A later call sets the handler again, with the same behaviour.
void bindUtil(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engineModule = root.module("Engine");
    bindTween(engineModule);
    bindUtilProxy(root);
    bindLogEx(root);
    // The scripts hear about a failed save through their global "disk_is_full", in the
    // process's VM while it runs (a missing function is only logged by the VM facade).
    UtilProxy::setDiskFullHandler([] {
        // The VM is looked up when a save fails, not when binding, and the state passed to
        // bindUtil is not captured. A failure while no VM is running therefore does nothing here.
        if (Lua::raw()) Lua::Call("disk_is_full");
    });
}

}  // namespace script
