// SoundProxy, and the engine's audio classes the scripts reach (Engine.AudioSource,
// Engine.AudioClip).
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "script/bind/Bindings.h"
#include "sound/SoundProxy.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using engine::AudioClip;
using engine::AudioSource;
using sound::SoundProxy;

// AudioClip is registered ahead of AudioSource, whose clip property takes and returns it. The
// clip's properties have getters only, so scripts can read a clip's format but not change it.
void bindAudio(bridge::ModuleBinder& engine) {
    engine.klass<AudioClip, engine::Object>("AudioClip")
        .property("length", [](AudioClip& c) { return c.length(); })
        .property("channels", [](AudioClip& c) { return c.channels(); })
        .property("frequency", [](AudioClip& c) { return c.frequency(); })
        .property("samples", [](AudioClip& c) { return static_cast<double>(c.samples()); });
    // Properties with a second lambda can be assigned from scripts; isPlaying has none and changes
    // only through the engine, for example by Play or Stop. The clip setter receives its own
    // shared handle and moves it on, which saves a reference count change.
    engine.klass<AudioSource, engine::Behaviour>("AudioSource")
        .property("clip", [](AudioSource& s) { return s.clip(); },
                  [](AudioSource& s, std::shared_ptr<AudioClip> clip) { s.setClip(std::move(clip)); })
        .property("volume", [](AudioSource& s) { return s.volume(); }, [](AudioSource& s, float v) { s.setVolume(v); })
        .property("pitch", [](AudioSource& s) { return s.pitch(); }, [](AudioSource& s, float v) { s.setPitch(v); })
        .property("loop", [](AudioSource& s) { return s.loop(); }, [](AudioSource& s, bool v) { s.setLoop(v); })
        .property("time", [](AudioSource& s) { return s.time(); }, [](AudioSource& s, float v) { s.setTime(v); })
        .property("isPlaying", [](AudioSource& s) { return s.isPlaying(); })
        .method("Play", [](AudioSource& s) { s.play(); })
        .method("Pause", [](AudioSource& s) { s.pause(); })
        .method("UnPause", [](AudioSource& s) { s.unPause(); })
        .method("Stop", [](AudioSource& s) { s.stop(); });
}

// The shorter overloads supply the defaults that the full C++ call needs: volume 1, no loop, pitch
// 1, duration 0 and a null audio source. playSound("hit", 0.5) therefore runs as playSound("hit",
// 0.5, false, 1). A changed default has to be changed in each overload that spells it out.
void bindSoundProxy(bridge::ModuleBinder& root) {
    root.staticClass("SoundProxy")
        .function("OpenSound", "b", [](bool b) { SoundProxy::OpenSound(b); })
        .function("OpenMusic", "b", [](bool b) { SoundProxy::OpenMusic(b); })
        .function(
            "playSound", "name, volume, isloop, pitch",
            [](std::string name, float volume, bool isloop, float pitch) {
                // The result of playSound goes back to the script in all four overloads;
                // playBackMusic returns nothing.
                return SoundProxy::playSound(name, volume, isloop, pitch);
            },
            "name, volume, isloop",
            [](std::string name, float volume, bool isloop) { return SoundProxy::playSound(name, volume, isloop, 1); },
            "name, volume", [](std::string name, float volume) { return SoundProxy::playSound(name, volume, false, 1); },
            "name", [](std::string name) { return SoundProxy::playSound(name, 1, false, 1); })
        .function(
            "playBackMusic", "name, dur", [](std::string name, float dur) { SoundProxy::playBackMusic(name, dur); },
            "name", [](std::string name) { SoundProxy::playBackMusic(name, 0); })
        .function("pause", "soundGid", [](int32_t gid) { SoundProxy::pause(gid); })
        .function("unPause", "soundGid", [](int32_t gid) { SoundProxy::unPause(gid); })
        .function(
            "stop", "soundGid, dur", [](int32_t gid, float dur) { SoundProxy::stop(gid, dur); },
            "soundGid", [](int32_t gid) { SoundProxy::stop(gid, 0); })
        .function(
            "setVolume", "value, audioSource",
            [](float value, std::shared_ptr<AudioSource> source) { SoundProxy::setVolume(value, source); },
            "value", [](float value) { SoundProxy::setVolume(value, nullptr); })
        .function("setBGM", "b", [](bool b) { SoundProxy::setBGM(b); });
}

}  // namespace

// The audio classes go into the Engine module while SoundProxy sits at the root, so scripts write
// Engine.AudioSource but plain SoundProxy. The audio classes come first because
// SoundProxy.setVolume takes an AudioSource as its optional second argument.
void bindSound(lua_State* L) {
    bridge::ModuleBinder root(L);
    auto engine = root.module("Engine");
    bindAudio(engine);
    bindSoundProxy(root);
}

}  // namespace script
