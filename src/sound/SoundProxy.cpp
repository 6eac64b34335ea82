/*
 * Forwards the sound calls unchanged to the SoundManager instance, except setVolume, which acts on
 * one audio source or on engine::Audio without asking the manager.
 */
#include "sound/SoundProxy.h"

#include "engine/audio/Audio.h"
#include "sound/SoundManager.h"

namespace sound {

void SoundProxy::OpenSound(bool b) { SoundManager::Instance()->setCanPlaySound(b); }
void SoundProxy::OpenMusic(bool b) { SoundManager::Instance()->setCanPlayMusic(b); }

int32_t SoundProxy::playSound(const std::string& name, float volume, bool isloop, float pitch) {
    return SoundManager::Instance()->playSound(name, volume, isloop, pitch);
}

void SoundProxy::playBackMusic(const std::string& name, float dur) { SoundManager::Instance()->playBackMusic(name, dur); }
void SoundProxy::pause(int32_t soundGid) { SoundManager::Instance()->pause(soundGid); }
void SoundProxy::unPause(int32_t soundGid) { SoundManager::Instance()->unPause(soundGid); }
void SoundProxy::stop(int32_t soundGid, float dur) { SoundManager::Instance()->stop(soundGid, dur); }

void SoundProxy::setVolume(float value, const std::shared_ptr<engine::AudioSource>& audioSource) {
    // A source that is already destroyed counts as none given, so the value then applies to the
    // overall output.
    if (audioSource && !audioSource->isDestroyed()) {
        audioSource->setVolume(value);
        return;
    }
    // Returns before the volume is set, so pausing does not overwrite the overall volume with 0;
    // the next positive value sets it and then resumes.
    if (value <= 0) {
        engine::Audio::setPaused(true);
        return;
    }
    engine::Audio::setVolume(value);
    engine::Audio::setPaused(false);
}

}  // namespace sound
