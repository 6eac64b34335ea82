#pragma once
// The scripts' entry to the sound manager (bound into Lua as SoundProxy): each call goes to
// the manager's instance (made on first use).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"

namespace sound {

class SoundProxy {
public:
    static void OpenSound(bool b);
    static void OpenMusic(bool b);
    static int32_t playSound(const std::string& name, float volume, bool isloop, float pitch);
    static void playBackMusic(const std::string& name, float dur);
    static void pause(int32_t soundGid);
    static void unPause(int32_t soundGid);
    static void stop(int32_t soundGid, float dur);
    // With a source: that source's volume. Without: 0 or less pauses all audio output, a
    // positive value is the overall output volume and resumes it.
    static void setVolume(float value, const std::shared_ptr<engine::AudioSource>& audioSource);
    static void setBGM(bool) {}
};

}  // namespace sound
