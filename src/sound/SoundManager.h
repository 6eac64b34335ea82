#pragma once
// Plays the game's sound effects and its background music (a single-instance component
// whose object carries every audio source it makes).
//
// Clips are the sounds of the UI package "Audio", loaded through UIManager on first need.
// Each effect gets a handle (1, 2, ...; 0 is the music). Effects asked for before their
// clip is there wait under their handle and start when it arrives. Sources of finished
// effects are kept for reuse, up to five, each keeping the handle it last had.
//
// A one-shot effect is released when a timer of its clip's length (scaled game time) ends.
// Since a pooled source brings its handle to a later effect, each play is numbered and a
// timer releases only the play that started it: an effect stopped early never has its old
// timer release the effect that took over its handle.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiPackages.h"
#include "host/single/SingletonComponent.h"
#include "resource/handle/IResourcesPool.h"

namespace sound {

class SoundManager final : public host::SingletonComponent<SoundManager> {
public:
    static constexpr const char* kTypeName = "SoundManager";
    static constexpr const char* kAudioPackage = "Audio";
    const char* typeName() const override { return kTypeName; }

    struct AudioSourceItem {
        std::shared_ptr<engine::AudioSource> audioSource;
        int32_t audioGid = 0;
    };
    struct AudioWaitItem {
        std::string name;
        float volume = 1;
        bool isloop = false;
        float pitch = 1;
    };

    SoundManager();
    ~SoundManager() override;

    bool canPlaySound() const { return _canPlaySound; }
    void setCanPlaySound(bool on);
    bool canPlayMusic() const { return _canPlayMusic; }
    void setCanPlayMusic(bool on);

    int32_t playSound(const std::string& name, float volume, bool isloop, float pitch);
    void playBackMusic(const std::string& name, float dur);
    void stop(int32_t soundGid, float dur);
    void pause(int32_t soundGid);
    void unPause(int32_t soundGid);
    void pauseAll(bool stopUnLoop);
    void unPauseAll();

    // State, for the proxy, the tests and the tools.
    static constexpr int32_t MaxPoolAudioNum = 5;
    const std::map<int32_t, std::shared_ptr<engine::AudioSource>>& playingAudioSources() const { return playing_; }
    const std::vector<AudioSourceItem>& poolAudioSources() const { return pool_; }
    const std::map<int32_t, AudioWaitItem>& waitSound() const { return waitSound_; }
    const std::shared_ptr<engine::AudioSource>& backMusicAudioSource() const { return _backMusicAudioSource; }
    const std::string& bgName() const { return _bgName; }

    // Whether effects may play, for players of sound that are not this manager (timelines):
    // the switch of the live manager, true while there is none.
    static bool effectsOn();

protected:
    void awake() override;
    void onDestroy() override;

private:
    std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& name);
    std::shared_ptr<engine::AudioClip> clipFromPackage(engine::ui::UiPackage& package, const std::string& name);
    void ReourceBack(engine::ui::PackageItem& item);
    int32_t soundGui() { return ++_soundGid; }
    int32_t playOn(int32_t handle, const std::shared_ptr<engine::AudioClip>& clip, float volume, bool isloop, float pitch);
    void release(int32_t handle);
    void releasePlay(int32_t handle, uint64_t play);
    void loadBackMusic();
    void fadeMusic(float to, float seconds, std::function<void()> done);
    engine::Routine releaseAfter(int32_t handle, uint64_t play, double seconds);

    bool _canPlayMusic = true;
    bool _canPlaySound = true;
    std::map<std::string, resource::IResourcesPool<engine::AudioClip>> audioClipsPool;
    std::map<int32_t, std::shared_ptr<engine::AudioSource>> playing_;
    std::map<int32_t, uint64_t> playNumbers_;  // handle -> the play now on it
    std::map<int32_t, std::shared_ptr<engine::Tween>> fades_;  // effects fading out to their stop
    std::shared_ptr<engine::Tween> musicFade_;
    std::vector<AudioSourceItem> pool_;
    std::map<int32_t, AudioWaitItem> waitSound_;
    std::shared_ptr<engine::AudioSource> _backMusicAudioSource;
    std::string _bgName;
    int32_t _soundGid = 0;
    float bg_dur = 0;
    uint64_t plays_ = 0;
    int configurationSubscription_ = 0;
};

}  // namespace sound
