// The engine's director, animator and particle system as the scripts see them, and the
// stage timeline classes: StageTimeline, TimelineAnim, TimelineProxy and the enumerations.
#include "engine/anim/Animator.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/timeline/PlayableDirector.h"
#include "host/game/GameScene.h"
#include "script/bind/Bindings.h"
#include "script/bind/ValueTypes.h"
#include "timeline/SoundAdmission.h"
#include "timeline/StageTimeline.h"
#include "timeline/TimelineAnim.h"
#include "timeline/TimelineProxy.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using engine::GameObject;
using timeline::StageTimeline;

// The bindings receive raw pointers, but StageTimeline wants shared ones. shared_from_this joins
// the ownership that already exists, where a new shared_ptr built from the raw pointer would start
// a second count and delete the object twice. The object must therefore already be held by a
// shared_ptr; null stays null.
std::shared_ptr<GameObject> shared(GameObject* object) {
    return object ? std::static_pointer_cast<GameObject>(object->shared_from_this()) : nullptr;
}

// The scripts' table rides with every script clip's report to the game table's
// "set_bind_obj" (key, object, table); an error there is logged and binding goes on.
StageTimeline::ScriptClipSink setBindObj(bridge::LuaTable table) {
    // The closure owns the table handle, so the table stays usable for as long as the sink is
    // kept, well after the binding call has returned. Every report passes the same table.
    return [table = std::move(table)](const std::string& key, const std::shared_ptr<engine::Object>& object) {
        bridge::LuaValue bound;
        // The object is tried as a GameObject, then as a Component, so that the Lua value is made
        // from that type. For anything else, null included, bound keeps its default value and the
        // call is still made with the key.
        if (auto go = std::dynamic_pointer_cast<GameObject>(object)) bound = bridge::LuaValue(go);
        else if (auto component = std::dynamic_pointer_cast<engine::Component>(object)) bound = bridge::LuaValue(component);
        host::GameScene::Instance().CallLua("set_bind_obj", bridge::LuaValue(key), bound, bridge::LuaValue(table));
    };
}

// Registered as a raw function, so it reads its own argument, and luaL_checkinteger raises a Lua
// error when that is not a number. The table returned has no elements: the length only reserves
// room.
int newComponentList(lua_State* L) {
    lua_Integer len = luaL_checkinteger(L, 1);
    // Lengths from 1 to 1048575 reserve that many array slots. Zero, negative or larger ones
    // reserve none, so an odd length cannot force a huge allocation, and the script still gets a
    // usable table.
    lua_createtable(L, len > 0 && len < (1 << 20) ? static_cast<int>(len) : 0, 0);
    return 1;
}

// The output tracks as shared handles: each shares its timeline asset's ownership of it.
void collectOutputs(const std::vector<std::shared_ptr<engine::TrackAsset>>& tracks,
                    std::vector<std::shared_ptr<engine::TrackAsset>>& out) {
    // Walks depth first and keeps the tracks' order. Groups are opened but not listed themselves,
    // so A, a group of B and C, then D gives A, B, C, D. Results are appended to out, which lets
    // the recursion share one list.
    for (const auto& track : tracks) {
        if (track->kind() == engine::TrackKind::Group) collectOutputs(track->children, out);
        else out.push_back(track);
    }
}

// Builds a new list on each call, so a script that loops over a director's outputs should read the
// property once and keep it. A director without an asset gives an empty list.
std::vector<std::shared_ptr<engine::TrackAsset>> outputsOf(engine::PlayableDirector& director) {
    std::vector<std::shared_ptr<engine::TrackAsset>> out;
    if (director.playableAsset()) collectOutputs(director.playableAsset()->tracks, out);
    return out;
}

// The built-in kinds map to fixed names that scripts can compare with. Custom leaves the switch
// and reports the track's own type name instead, so the set of possible strings is open.
std::string kindName(const engine::TrackAsset& track) {
    switch (track.kind()) {
        case engine::TrackKind::Group: return "group";
        case engine::TrackKind::Audio: return "audio";
        case engine::TrackKind::Animation: return "animation";
        case engine::TrackKind::CameraRig: return "cameraRig";
        case engine::TrackKind::Custom: break;
    }
    return track.typeName();
}

// TrackAsset and the two enumerations are registered ahead of PlayableDirector, whose properties
// and methods hand them to scripts.
void bindEngineClasses(bridge::ModuleBinder& engine) {
    using engine::PlayableDirector;
    using engine::TrackAsset;
    // All four are read-only views of the asset. muted is the track's own flag; the director's
    // IsMuted asks the director about the track instead, so the two are separate questions.
    engine.klass<TrackAsset>("TrackAsset")
        .property("name", [](TrackAsset& t) { return t.name; })
        .property("kind", [](TrackAsset& t) { return kindName(t); })
        .property("muted", [](TrackAsset& t) { return t.muted; })
        .property("clipCount", [](TrackAsset& t) { return static_cast<int>(t.clips.size()); });
    engine.enumeration<engine::PlayState>("PlayState")
        .value("Paused", engine::PlayState::Paused)
        .value("Playing", engine::PlayState::Playing);
    engine.enumeration<engine::DirectorWrapMode>("DirectorWrapMode")
        .value("Hold", engine::DirectorWrapMode::Hold)
        .value("Loop", engine::DirectorWrapMode::Loop)
        .value("None", engine::DirectorWrapMode::None);
    // Assigning time only calls setTime; Evaluate is a separate call that the script makes itself.
    // IsMuted answers false for a nil track without asking the director.
    engine.klass<PlayableDirector, engine::Behaviour>("PlayableDirector")
        .method("Play", [](PlayableDirector& d) { d.play(); })
        .method("Stop", [](PlayableDirector& d) { d.stop(); })
        .method("Pause", [](PlayableDirector& d) { d.pause(); })
        .method("Resume", [](PlayableDirector& d) { d.resume(); })
        .method("Evaluate", [](PlayableDirector& d) { d.evaluate(); })
        .property("time", [](PlayableDirector& d) { return d.time(); }, [](PlayableDirector& d, double t) { d.setTime(t); })
        .property("duration", [](PlayableDirector& d) { return d.duration(); })
        .property("state", [](PlayableDirector& d) { return d.state(); })
        .property("extrapolationMode", [](PlayableDirector& d) { return d.extrapolationMode; },
                  [](PlayableDirector& d, engine::DirectorWrapMode m) { d.extrapolationMode = m; })
        .field("playOnAwake", &PlayableDirector::playOnAwake)
        .property("outputs", [](PlayableDirector& d) { return outputsOf(d); })
        .method("GetGenericBinding", "track",
                [](PlayableDirector& d, std::shared_ptr<TrackAsset> track) { return d.getGenericBinding(track.get()); })
        .method("SetGenericBinding", "track, value",
                [](PlayableDirector& d, std::shared_ptr<TrackAsset> track, std::shared_ptr<engine::Object> value) {
                    // The director is given the raw pointer of the track, and the shared handle
                    // held by the lambda keeps that track alive during the call. GetGenericBinding
                    // looks it up by the same pointer, so scripts should pass the track objects
                    // they got from outputs.
                    d.setGenericBinding(track.get(), value);
                })
        .method("IsMuted", "track",
                [](PlayableDirector& d, std::shared_ptr<TrackAsset> track) { return track && d.isTrackMuted(track.get()); })
        .method("GetReferenceValue", "name", [](PlayableDirector& d, std::string name) { return d.getReferenceValue(name); });
    using engine::Animator;
    // The three-argument Play accepts a layer but does not use it: Play("run", 2, 0.5) runs as
    // play("run", 0.5). CrossFade and CrossFadeInFixedTime share one engine call and differ only
    // in its last flag, true for the first and false for the second.
    engine.klass<Animator, engine::Behaviour>("Animator")
        .method("Play", "stateName", [](Animator& a, std::string s) { a.play(s); },
                "stateName, layer, normalizedTime",
                [](Animator& a, std::string s, int, float t) { a.play(s, t); })
        .method("CrossFade", "stateName, transitionDuration",
                [](Animator& a, std::string s, float d) { a.crossFade(s, d, true); })
        .method("CrossFadeInFixedTime", "stateName, transitionDuration",
                [](Animator& a, std::string s, float d) { a.crossFade(s, d, false); })
        .field("speed", &Animator::speed)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .property("currentStateName", [](Animator& a) { return a.currentStateName(); })
        .property("normalizedTime", [](Animator& a) { return a.normalizedTime(); })
        .property("hasController", [](Animator& a) { return a.controller() != nullptr; });
    using engine::ParticleSystem;
    // Each call without arguments uses the engine's own defaults, so whether child systems are
    // included is decided there and not in this binding. The script name loop stands for the C++
    // field looping, while the other names match.
    engine.klass<ParticleSystem, engine::Behaviour>("ParticleSystem")
        .method("Play", [](ParticleSystem& p) { p.play(); }, "withChildren", [](ParticleSystem& p, bool c) { p.play(c); })
        .method("Stop", [](ParticleSystem& p) { p.stop(); }, "withChildren", [](ParticleSystem& p, bool c) { p.stop(c); })
        .method("Clear", [](ParticleSystem& p) { p.clear(); }, "withChildren", [](ParticleSystem& p, bool c) { p.clear(c); })
        .method("Simulate", "t", [](ParticleSystem& p, float t) { p.simulate(t); },
                "t, withChildren, restart", [](ParticleSystem& p, float t, bool c, bool r) { p.simulate(t, c, r); })
        .method("IsAlive", [](ParticleSystem& p) { return p.isAlive(); },
                "withChildren", [](ParticleSystem& p, bool c) { return p.isAlive(c); })
        .property("isPlaying", [](ParticleSystem& p) { return p.isPlaying(); })
        .property("isStopped", [](ParticleSystem& p) { return p.isStopped(); })
        .property("time", [](ParticleSystem& p) { return p.time(); })
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::looping);
}

// Scripts find these values by the quoted names, so the strings are part of the script interface
// and must keep their spelling even if a C++ enumerator is renamed. A new enumerator stays unknown
// to scripts until it gets a value call here.
void bindEnumerations(bridge::ModuleBinder& root) {
    using namespace timeline;
    root.enumeration<AI_TYPE>("AI_TYPE").value("HERO", AI_TYPE::HERO).value("MONSTER", AI_TYPE::MONSTER);
    root.enumeration<FACTION>("FACTION")
        .value("ATTACKER", FACTION::ATTACKER).value("DEFENDER", FACTION::DEFENDER).value("NEUTRAL", FACTION::NEUTRAL);
    // FACTION and AI_TYPE are enumeration types of their own and also members of TIMELINE_MONSTER.
    // The full qualification keeps the two meanings apart, in C++ here and in Lua, where
    // TIMELINE_MONSTER.FACTION is a value and FACTION a table of values.
    root.enumeration<TIMELINE_MONSTER>("TIMELINE_MONSTER")
        .value("KEY", TIMELINE_MONSTER::KEY).value("FACTION", TIMELINE_MONSTER::FACTION)
        .value("CLIP_ID", TIMELINE_MONSTER::CLIP_ID).value("SECOND_ATT_ID", TIMELINE_MONSTER::SECOND_ATT_ID)
        .value("AI_TYPE", TIMELINE_MONSTER::AI_TYPE).value("AI_ID", TIMELINE_MONSTER::AI_ID)
        .value("GID", TIMELINE_MONSTER::GID).value("NO_OWNER", TIMELINE_MONSTER::NO_OWNER)
        .value("DROP_AWARD", TIMELINE_MONSTER::DROP_AWARD).value("SCALE", TIMELINE_MONSTER::SCALE)
        .value("ANGLE", TIMELINE_MONSTER::ANGLE).value("BIND_RES", TIMELINE_MONSTER::BIND_RES);
    root.enumeration<TIMELINE_BULLET>("TIMELINE_BULLET").value("TID", TIMELINE_BULLET::TID);
    root.enumeration<TIMELINE_SCRIPT_TYPE>("TIMELINE_SCRIPT_TYPE")
        .value("CREAT_MONSTER", TIMELINE_SCRIPT_TYPE::CREAT_MONSTER).value("SKILL_HURT", TIMELINE_SCRIPT_TYPE::SKILL_HURT)
        .value("STATUS", TIMELINE_SCRIPT_TYPE::STATUS).value("CONTROLLER", TIMELINE_SCRIPT_TYPE::CONTROLLER)
        .value("CREAT_BULLET", TIMELINE_SCRIPT_TYPE::CREAT_BULLET).value("QTE", TIMELINE_SCRIPT_TYPE::QTE)
        .value("PART_DEAD_1", TIMELINE_SCRIPT_TYPE::PART_DEAD_1).value("PART_DEAD_2", TIMELINE_SCRIPT_TYPE::PART_DEAD_2)
        .value("PAUSE", TIMELINE_SCRIPT_TYPE::PAUSE).value("OPEN_PANEL", TIMELINE_SCRIPT_TYPE::OPEN_PANEL);
    root.enumeration<AI_STATE>("AI_STATE")
        .value("NOSET", AI_STATE::NOSET).value("BORN", AI_STATE::BORN).value("MOVE", AI_STATE::MOVE)
        .value("ATTACK", AI_STATE::ATTACK).value("DEAD", AI_STATE::DEAD).value("IDLE", AI_STATE::IDLE);
    root.enumeration<TimelineEnd>("TimelineEnd")
        .value("NO", TimelineEnd::NO).value("YES", TimelineEnd::YES).value("TIMELINE_YES", TimelineEnd::TIMELINE_YES);
    root.enumeration<DataSaveType>("DataSaveType")
        .value("No", DataSaveType::No).value("All", DataSaveType::All).value("Stone", DataSaveType::Stone)
        .value("Mark", DataSaveType::Mark);
    root.enumeration<AreaType>("AreaType").value("Raduis", AreaType::Raduis).value("PathList", AreaType::PathList);
}

// Members bound with field can be read and written by scripts, so a script can change such state
// without going through a method. Those bound as a property with one lambda, like m_director, are
// read-only. Arguments that arrive as raw GameObject pointers pass through shared first, so nil
// reaches the timeline as an empty handle.
void bindStageTimeline(bridge::ModuleBinder& root) {
    // tool_boj is held weakly: assigning it from a script does not keep the object alive, and
    // reading it after the object is gone gives an empty handle. curSound, MaxSound and
    // GetAudioNum are static and come from SoundAdmission, so they describe all timelines
    // together, whereas GetSoundLimitNum is asked of one timeline.
    root.klass<StageTimeline, engine::Behaviour>("StageTimeline")
        .field("m_gid", &StageTimeline::m_gid)
        .field("m_saveType", &StageTimeline::m_saveType)
        .field("version", &StageTimeline::version)
        .field("ai_tid", &StageTimeline::ai_tid)
        .field("hide", &StageTimeline::hide)
        .property("tool_boj", [](StageTimeline& s) { return s.tool_boj.lock(); },
                  [](StageTimeline& s, GameObject* helper) { s.tool_boj = shared(helper); })
        .field("playing", &StageTimeline::playing)
        .field("hasPlayAudio", &StageTimeline::hasPlayAudio)
        .field("canAudio", &StageTimeline::canAudio)
        .property("m_director", [](StageTimeline& s) { return s.m_director; })
        .staticProperty("curSound", [] { return timeline::SoundAdmission::counters().curSound; })
        .staticProperty("MaxSound", [] { return timeline::SoundAdmission::MaxSound; })
        .staticMethod("GetAudioNum", "name", [](std::string name) { return timeline::SoundAdmission::countOf(name); })
        .method("init_timeline", [](StageTimeline& s) { s.init_timeline(); })
        .method("Play", "_speed", [](StageTimeline& s, float speed) { s.Play(speed); })
        .method("Stop", [](StageTimeline& s) { s.Stop(); })
        .method("Pause", [](StageTimeline& s) { s.Pause(); })
        .method("Resume", [](StageTimeline& s) { s.Resume(); })
        .method("Speed", "_speed", [](StageTimeline& s, float speed) { s.Speed(speed); })
        .method("UpdateTime", "_t", [](StageTimeline& s, float t) { s.UpdateTime(t); })
        .method("GetTime", [](StageTimeline& s) { return s.GetTime(); })
        .method("GetDuration", [](StageTimeline& s) { return s.GetDuration(); })
        .method("isModeNone", [](StageTimeline& s) { return s.isModeNone(); })
        .method("AddLuaBind", "obj", [](StageTimeline& s, GameObject* obj) { s.AddLuaBind(shared(obj)); })
        .method("ClearLuaBind", [](StageTimeline& s) { s.ClearLuaBind(); })
        .method("BindSkillAttacker", "_obj, vcam, _tb, _target",
                [](StageTimeline& s, GameObject* obj, GameObject* vcam, bridge::LuaTable tb, engine::Transform* target) {
                    // The script's table is wrapped into a sink here, so StageTimeline needs to
                    // know nothing about Lua: it calls the sink with a key and an object, and the
                    // sink forwards them with the table to set_bind_obj. The target is passed on
                    // as a raw pointer, without the shared ownership that obj and vcam get.
                    s.BindSkillAttacker(shared(obj), shared(vcam), setBindObj(std::move(tb)), target);
                })
        .method("ResetSkillAttacker", [](StageTimeline& s) { s.ResetSkillAttacker(); })
        .method("UnBind", "_game_object, _reset",
                [](StageTimeline& s, GameObject* obj, bool reset) { return s.UnBind(shared(obj), reset); })
        .method("SetBindActive", "id, b", [](StageTimeline& s, int32_t id, bool b) { s.SetBindActive(id, b); })
        .method("GetSoundLimitNum", "name", [](StageTimeline& s, std::string name) { return s.GetSoundLimitNum(name); });
    // The index goes to GetTimeline as given, with no shift from Lua's habit of counting from 1.
    root.klass<timeline::TimelineAnim, engine::Behaviour>("TimelineAnim")
        .method("GetTimeline", "_idx", [](timeline::TimelineAnim& a, int32_t i) { return a.GetTimeline(i); })
        .method("GetTimelineCount", [](timeline::TimelineAnim& a) { return a.GetTimelineCount(); });
    // Static functions, called without an instance. get_new_component_list works on the Lua state
    // directly, so the binder has no C++ parameter types to derive a signature from and gets it as
    // text. That text must be edited by hand whenever newComponentList changes.
    root.staticClass("TimelineProxy")
        .function("change_layer", "_trans, _layer_name",
                  [](engine::Transform* t, std::string name) { timeline::TimelineProxy::change_layer(t, name); })
        .function("get_layer", "_trans", [](engine::Transform* t) { return timeline::TimelineProxy::get_layer(t); })
        .rawFunction("get_new_component_list", newComponentList, "(len: integer): Engine.Transform[]");
}

}  // namespace

// Fills two places from one state: the director, animator, particle and track classes go into the
// Engine module, while the enumerations and stage timeline classes go to the root. Engine classes
// are registered first, then the enumerations, and last the timeline classes that work with both.
void bindTimeline(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    bindEngineClasses(engine);
    bindEnumerations(root);
    bindStageTimeline(root);
}

}  // namespace script
