/*
 * Plays an effect by finding its clip, putting it on a pooled or new source and recording it under
 * its handle until release takes it off again. A request whose clip is not loaded is parked and
 * started when the clip arrives. The maps of playing sources, play numbers and fades share the
 * handle as key, and release clears a handle from all three. The music has its own source, name
 * and single fade; loadBackMusic starts it, whether a caller, the music switch or an arriving clip
 * asks for it.
 */
#include "sound/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Destroy.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiToolkit.h"
#include "resource/ui/UIManager.h"

namespace sound {
namespace {

const char* boolText(bool b) { return b ? "True" : "False"; }

}  // namespace

SoundManager::SoundManager() {
    // A headset plugged in or pulled out: the music starts again from its beginning.
    configurationSubscription_ = engine::Audio::configurationChanged().subscribe([this](bool) {
        if (_backMusicAudioSource && _canPlayMusic && !isDestroyed()) _backMusicAudioSource->play();
    });
}

// The subscription captures a raw `this`, so it must be gone before the object is. This covers a
// manager that onDestroy did not reach; after onDestroy the id is 0 and nothing is unsubscribed
// twice.
SoundManager::~SoundManager() {
    if (configurationSubscription_ && engine::Audio::running())
        engine::Audio::configurationChanged().unsubscribe(configurationSubscription_);
}

void SoundManager::awake() { SingletonComponent::awake(); }

void SoundManager::onDestroy() {
    SingletonComponent::onDestroy();
    if (configurationSubscription_ && engine::Audio::running())
        engine::Audio::configurationChanged().unsubscribe(configurationSubscription_);
    configurationSubscription_ = 0;
}

bool SoundManager::effectsOn() {
    auto manager = Registered();
    return !manager || manager->canPlaySound();
}

void SoundManager::setCanPlaySound(bool on) {
    engine::Log::info(std::string("SoundManager canPlaySound =  ") + boolText(on));
    _canPlaySound = on;
    // Buttons' tap sounds are effects too.
    engine::ui::UiToolkit::setButtonSoundVolume(on ? 1.0f : 0.0f);
}

void SoundManager::setCanPlayMusic(bool on) {
    engine::Log::info(std::string("SoundManager canPlayMusic =  ") + boolText(on));
    // Set before loadBackMusic, which returns at once while the flag is false. Switching off
    // leaves _bgName alone, so switching on again starts the same track.
    _canPlayMusic = on;
    if (on) loadBackMusic();
    else stop(0, 0);
}

// Looks first among the clips that release gave back, then in the loaded package, and otherwise
// starts loading the package. A null result means there is no clip now; one that arrives later is
// reported through ReourceBack.
std::shared_ptr<engine::AudioClip> SoundManager::GetAudioClip(const std::string& name) {
    if (auto pooled = audioClipsPool.find(name); pooled != audioClipsPool.end())
        if (auto clip = pooled->second.GetT()) return clip;
    if (auto package = engine::ui::UiToolkit::packages().find(kAudioPackage)) return clipFromPackage(*package, name);
    // Held weakly, so a pending load does not keep the manager alive.
    std::weak_ptr<SoundManager> self = std::static_pointer_cast<SoundManager>(shared_from_this());
    resource::UIManager::loadUI(kAudioPackage, {[self, name](const resource::UIManager::Package&) {
                                                    auto manager = self.lock();
                                                    if (!manager || manager->isDestroyed()) return;
                                                    // Only to install the arrival handler and start the load.
                                                    if (auto package = engine::ui::UiToolkit::packages().find(kAudioPackage))
                                                        manager->clipFromPackage(*package, name);
                                                }});
    return nullptr;
}

std::shared_ptr<engine::AudioClip> SoundManager::clipFromPackage(engine::ui::UiPackage& package, const std::string& name) {
    engine::ui::PackageItem* item = package.getItem(name);
    if (!item || item->kind != engine::ui::ResourceKind::Sound) {
        engine::Log::warning("SoundManager: the UI package \"Audio\" has no sound named '" + name + "'");
        return nullptr;
    }
    if (item->clip) return item->clip;
    // The arrival handler is installed before clipOf asks for the clip, so that the arrival finds
    // it in place.
    std::weak_ptr<SoundManager> self = std::static_pointer_cast<SoundManager>(shared_from_this());
    package.setResourceArrival([self](engine::ui::PackageItem& arrived) {
        if (auto manager = self.lock(); manager && !manager->isDestroyed()) manager->ReourceBack(arrived);
    });
    package.clipOf(*item);
    return nullptr;
}

int32_t SoundManager::playSound(const std::string& name, float volume, bool isloop, float pitch) {
    if (!_canPlaySound) return -1;
    auto clip = GetAudioClip(name);
    if (!clip) {
        // The handle is given out before the clip exists, so the caller can already use it: stop
        // on it simply removes the waiting entry.
        int32_t handle = soundGui();
        waitSound_[handle] = AudioWaitItem{name, volume, isloop, pitch};
        return handle;
    }
    return playOn(0, clip, volume, isloop, pitch);
}

// Handle 0 asks for one to be chosen. If the oldest pooled source last had handle 3, a direct play
// returns 3; an effect that waited under 7 takes the same source but stays 7, and the source goes
// back to the pool with 7.
int32_t SoundManager::playOn(int32_t handle, const std::shared_ptr<engine::AudioClip>& clip, float volume, bool isloop,
                             float pitch) {
    std::shared_ptr<engine::AudioSource> source;
    if (!pool_.empty()) {
        AudioSourceItem idle = pool_.front();
        pool_.erase(pool_.begin());
        source = idle.audioSource;
        // A waiting effect keeps its own handle; otherwise the pooled source brings its own.
        if (handle == 0) handle = idle.audioGid;
        source->setEnabled(true);
    } else {
        source = gameObject()->addComponent<engine::AudioSource>();
        if (handle == 0) handle = soundGui();
    }
    engine::Log::info("playSound=>" + std::to_string(handle));
    playing_[handle] = source;
    // Numbers are not reused, unlike handles, so they tell apart two plays that follow each other
    // on one handle.
    const uint64_t play = ++plays_;
    playNumbers_[handle] = play;
    if (!isloop) startRoutine(releaseAfter(handle, play, clip->length()));
    source->setPitch(pitch);
    source->setLoop(isloop);
    source->setVolume(volume);
    source->setClip(clip);
    source->play();
    return handle;
}

// The arguments are taken by value because the coroutine goes on after the call in playOn has
// returned.
engine::Routine SoundManager::releaseAfter(int32_t handle, uint64_t play, double seconds) {
    co_await engine::seconds(seconds);
    releasePlay(handle, play);
}

void SoundManager::releasePlay(int32_t handle, uint64_t play) {
    auto current = playNumbers_.find(handle);
    // If play 8 on handle 3 was stopped early and play 9 now has that handle, the timer of play 8
    // finds 9 here and does nothing.
    if (current == playNumbers_.end() || current->second != play) return;
    release(handle);
}

// Takes an effect out of play and pools or destroys its source. An unknown handle is ignored, so a
// second release of the same handle does no harm while nothing new plays on it.
void SoundManager::release(int32_t handle) {
    auto found = playing_.find(handle);
    if (found == playing_.end()) return;
    engine::Log::info("remove_source=>" + std::to_string(handle));
    auto source = found->second;
    if (auto clip = source->clip()) audioClipsPool[clip->name()].PushT(clip);
    // With five sources already idle, the source is destroyed instead of pooled and its handle is
    // not handed out again.
    if (static_cast<int32_t>(pool_.size()) < MaxPoolAudioNum) {
        pool_.push_back(AudioSourceItem{source, handle});
        source->stop();
        source->setEnabled(false);
    } else {
        source->stop();  // silent now, not when the deferred destroy comes at the frame's end
        engine::destroy(source);
    }
    playing_.erase(found);
    playNumbers_.erase(handle);
    // A fade must not go on into the effect that takes the source over.
    if (auto fade = fades_.find(handle); fade != fades_.end()) {
        auto tween = fade->second;
        // The entry goes before the kill, so the map never holds a killed tween; the local copy
        // keeps the tween alive until then.
        fades_.erase(fade);
        tween->kill();
    }
}

void SoundManager::ReourceBack(engine::ui::PackageItem& item) {
    if (item.name == _bgName) {
        loadBackMusic();
        return;
    }
    // One arrival starts every effect waiting for this name, each with its own volume, loop and
    // pitch.
    auto clip = GetAudioClip(item.name);
    if (!clip) return;
    for (auto it = waitSound_.begin(); it != waitSound_.end();) {
        if (it->second.name != item.name) {
            ++it;
            continue;
        }
        // Copied out first, because the erase below destroys the entry these values live in.
        AudioWaitItem wait = it->second;
        int32_t handle = it->first;
        it = waitSound_.erase(it);
        playOn(handle, clip, wait.volume, wait.isloop, wait.pitch);
    }
}

// Handle 0 stops the music, any other an effect. A positive dur fades out first; if no fade can be
// made for an effect, it is stopped at once.
void SoundManager::stop(int32_t soundGid, float dur) {
    if (soundGid != 0) {
        // A waiting effect has no source yet. Without its entry the arriving clip no longer starts
        // it.
        if (waitSound_.erase(soundGid) > 0) return;
        auto found = playing_.find(soundGid);
        if (found == playing_.end()) return;
        if (dur > 0) {
            // Remembered so that the fade's end acts only on this play, not on a later one that
            // took over the handle.
            const uint64_t play = playNumbers_[soundGid];
            auto source = found->second;
            std::weak_ptr<SoundManager> self = std::static_pointer_cast<SoundManager>(shared_from_this());
            if (auto earlier = fades_.find(soundGid); earlier != fades_.end()) earlier->second->kill();
            if (auto fade = engine::Tweens::doFade(source, 0.0f, dur)) {
                fades_[soundGid] = fade;
                fade->onComplete([self, soundGid, play, source] {
                    auto manager = self.lock();
                    if (!manager || manager->isDestroyed()) return;
                    auto current = manager->playNumbers_.find(soundGid);
                    if (current == manager->playNumbers_.end() || current->second != play) return;
                    // Removed before release, which would otherwise kill the tween whose
                    // completion is running right now.
                    manager->fades_.erase(soundGid);
                    source->stop();
                    manager->release(soundGid);
                });
                return;
            }
        }
        found->second->stop();
        release(soundGid);
        return;
    }
    if (!_backMusicAudioSource) return;
    auto music = _backMusicAudioSource;
    if (dur > 0) {
        fadeMusic(0, dur, [music] { music->stop(); });
        return;
    }
    // A fade left running would go on changing the volume, and its final step could stop music
    // started since.
    if (musicFade_) std::exchange(musicFade_, nullptr)->kill();
    music->stop();
}

void SoundManager::pause(int32_t soundGid) {
    if (soundGid == 0) {
        if (_backMusicAudioSource) _backMusicAudioSource->pause();
        return;
    }
    if (auto found = playing_.find(soundGid); found != playing_.end()) found->second->pause();
}

void SoundManager::unPause(int32_t soundGid) {
    if (soundGid == 0) {
        if (_backMusicAudioSource) _backMusicAudioSource->unPause();
        return;
    }
    if (auto found = playing_.find(soundGid); found != playing_.end()) found->second->unPause();
}

void SoundManager::pauseAll(bool stopUnLoop) {
    (void)stopUnLoop;
    engine::Log::info("pauseAll");
    // Only playing effects are in this map; the music has its own source and goes on.
    for (auto& [handle, source] : playing_)
        if (source->clip()) source->pause();
}

void SoundManager::unPauseAll() {
    engine::Log::info("unPauseAll");
    for (auto& [handle, source] : playing_)
        if (source->clip()) source->unPause();
}

// The old track fades out over dur seconds and the new one then fades in over the same time, so
// with its clip loaded a dur of 2 takes about 4 seconds. The name is stored first, because
// loadBackMusic reads it when the fade ends: a further change during the fade makes the latest
// name play.
void SoundManager::playBackMusic(const std::string& name, float dur) {
    if (name == _bgName) return;
    _bgName = name;
    bg_dur = dur;
    if (_backMusicAudioSource) {
        auto music = _backMusicAudioSource;
        if (dur > 0) {
            std::weak_ptr<SoundManager> self = std::static_pointer_cast<SoundManager>(shared_from_this());
            fadeMusic(0, dur, [self, music] {
                music->stop();
                if (auto manager = self.lock(); manager && !manager->isDestroyed()) manager->loadBackMusic();
            });
            return;
        }
        if (musicFade_) std::exchange(musicFade_, nullptr)->kill();
        music->stop();
    }
    loadBackMusic();
    engine::Log::info("playBackMusic=>");
}

void SoundManager::loadBackMusic() {
    // While music is off the name is only remembered, and setCanPlayMusic starts it later.
    if (!_canPlayMusic || _bgName.empty()) return;
    auto clip = GetAudioClip(_bgName);
    // Without a clip nothing changes yet; ReourceBack calls this method again when the clip named
    // _bgName arrives.
    if (!clip) return;
    if (!_backMusicAudioSource) {
        _backMusicAudioSource = gameObject()->addComponent<engine::AudioSource>();
        _backMusicAudioSource->setLoop(true);
    }
    _backMusicAudioSource->setClip(clip);
    _backMusicAudioSource->play();
    if (bg_dur != 0) {
        fadeMusic(1, bg_dur, nullptr);
    } else {
        if (musicFade_) std::exchange(musicFade_, nullptr)->kill();
        // An earlier fade may have left the source at a lower volume, even at 0.
        _backMusicAudioSource->setVolume(1);
    }
}

// One fade of the music at a time: a new one takes over from where the last one left it.
void SoundManager::fadeMusic(float to, float seconds, std::function<void()> done) {
    if (musicFade_) std::exchange(musicFade_, nullptr)->kill();
    musicFade_ = engine::Tweens::doFade(_backMusicAudioSource, to, seconds);
    if (!musicFade_) return;
    // The tween holds this callback, so a strong pointer to the tween inside it would be a cycle
    // that keeps both alive.
    std::weak_ptr<engine::Tween> fade = musicFade_;
    std::weak_ptr<SoundManager> self = std::static_pointer_cast<SoundManager>(shared_from_this());
    musicFade_->onComplete([self, fade, done = std::move(done)] {
        // Cleared before `done` runs, since `done` may call loadBackMusic and start a new fade
        // that a later reset would drop. The comparison leaves a newer fade in place.
        if (auto manager = self.lock(); manager && manager->musicFade_ == fade.lock()) manager->musicFade_.reset();
        if (done) done();
    });
}

}  // namespace sound
