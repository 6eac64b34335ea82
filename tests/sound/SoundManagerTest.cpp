/*
 * Runs the sound manager against a fake Audio package and checks both its bookkeeping and the
 * sound that comes out. Requests go in through SoundManager or SoundProxy, frames are stepped by
 * hand at 30 a second, and the mix is captured into a vector that tests read by time. Because
 * every test sound is a constant level, a sample shows which sounds play and how loud. Tests that
 * need immediate playback first warm up the package, the clips and the source pool, and clear the
 * capture when they measure time from that point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "resource/ResourceRuntime.h"
#include "sound/AnimatorStatePlaySound.h"
#include "sound/SoundManager.h"
#include "sound/SoundProxy.h"
#include "support/EngineTest.h"
#include "support/FakeUiContent.h"
#include "support/MediaFiles.h"

using engine::Audio;
using sound::SoundManager;
using sound::SoundProxy;

namespace {

// Appends each mixed block to a vector it does not own, so that vector must outlive the output.
// Samples are interleaved stereo, hence two floats per frame.
struct Capture final : engine::AudioOutput {
    std::vector<float>* samples;
    explicit Capture(std::vector<float>* into) : samples(into) {}
    void write(const float* interleaved, int frames) override {
        samples->insert(samples->end(), interleaved, interleaved + frames * 2);
    }
    std::string describe() const override { return "capture"; }
};

class SoundManagerTest : public EngineTest {
protected:
    // The package and its files are registered before the manager is first fetched. One frame is
    // run and its samples thrown away, so time 0 of the capture is the start of a test's first
    // frame.
    SoundManagerTest() {
        runtimes.add<resource::ResourceRuntime>();
        content = std::make_unique<FakeUiContent>();
        // Each sound is a constant level, so the mix tells which play.
        content->package("Audio", {}, {{"click", "click.wav"}, {"boom", "boom.wav"}, {"bgm", "bgm.wav"}, {"bgm2", "bgm2.wav"}});
        // The levels add up to a different sum for every combination at full volume: 0.3, for
        // example, can only be boom with bgm.
        sound("click", 0.1, 0.01f);
        sound("boom", 0.5, 0.1f);
        sound("bgm", 1.0, 0.2f);
        sound("bgm2", 1.0, 0.4f);
        Audio::setOutput(std::make_unique<Capture>(&out));
        frame();
        out.clear();
        manager = SoundManager::Instance();
    }
    void sound(const std::string& name, double seconds, float level) {
        // Seconds become a sample count at 48000 a second, so click's 0.1 s is 4800 samples.
        content->files[FakeUiContent::folder("Audio") + "/" + name + ".wav"] =
            media_files::constantWav(1, 48000, static_cast<int64_t>(seconds * 48000), level);
    }
    // The level of the mix `seconds` after the capture began (left channel).
    float levelAt(double seconds) const { return out.at(static_cast<size_t>(seconds * 48000) * 2); }
    // The Audio package loaded, every sound's clip decoded, and four idle sources (handles 1
    // to 4, in that order).
    void warmUp() {
        std::vector<int32_t> handles;
        // Looping keeps the short sounds from ending before they are stopped. Stopping them in
        // order, with no fade, puts their sources into the pool as 1, 2, 3, 4.
        for (const char* name : {"click", "boom", "bgm", "bgm2"}) handles.push_back(manager->playSound(name, 1, true, 1));
        frames(4);
        for (int32_t handle : handles) manager->stop(handle, 0);
    }
    size_t logged(const std::string& text) const { return log.count(text); }

    std::unique_ptr<FakeUiContent> content;
    std::vector<float> out;
    std::shared_ptr<SoundManager> manager;
};

}  // namespace

TEST_F(SoundManagerTest, EffectsWaitForTheAudioPackageAndKeepTheirHandle) {
    // The handle is given out at once, while the request itself waits for the package.
    int32_t handle = manager->playSound("boom", 0.5f, false, 1);
    EXPECT_EQ(handle, 1);
    EXPECT_EQ(manager->waitSound().count(1), 1u);
    frames(4);
    EXPECT_EQ(manager->waitSound().size(), 0u);
    ASSERT_EQ(manager->playingAudioSources().count(1), 1u);
    EXPECT_EQ(logged("playSound=>1"), 1u);
    // Half a frame in, nothing is heard yet; in the middle of the fourth frame boom's 0.1 plays at
    // volume 0.5, which is 0.05.
    EXPECT_EQ(levelAt(0.5 / 30), 0.0f);
    EXPECT_NEAR(levelAt(3.5 / 30), 0.05f, 1e-6) << "heard at its volume once its clip is there";
    EXPECT_EQ(content->packageOrder(), std::vector<std::string>{"Audio"});

    int32_t unknown = manager->playSound("nothing", 1, false, 1);
    frames(3);
    EXPECT_EQ(manager->waitSound().count(unknown), 1u) << "a name not in Audio stays waiting";
    // Three frames pass with the request still waiting, yet the message is logged once.
    EXPECT_EQ(logged("SoundManager: the UI package \"Audio\" has no sound named 'nothing'"), 1u);
    // Stopping also works on a request that never began to play, and is what takes this one off
    // the waiting list.
    manager->stop(unknown, 0);
    EXPECT_EQ(manager->waitSound().count(unknown), 0u);
}

TEST_F(SoundManagerTest, TheSwitchesAndTheirLogLines) {
    SoundProxy::OpenSound(false);
    EXPECT_EQ(logged("SoundManager canPlaySound =  False"), 1u);
    // With sound off the call returns -1 and queues nothing, so turning sound on later does not
    // bring the effect back.
    EXPECT_EQ(manager->playSound("click", 1, false, 1), -1);
    EXPECT_TRUE(manager->waitSound().empty());
    // The warm-up plays effects, so sound has to be on again before it.
    SoundProxy::OpenSound(true);

    warmUp();
    SoundProxy::OpenMusic(false);
    EXPECT_EQ(logged("SoundManager canPlayMusic =  False"), 1u);
    manager->playBackMusic("bgm", 0);
    EXPECT_EQ(manager->bgName(), "bgm");
    EXPECT_EQ(manager->backMusicAudioSource(), nullptr) << "music off: the name is kept, nothing plays";
    // Turning music on starts the remembered name. No frame is run before the checks, which is why
    // the clip had to be decoded by the warm-up.
    SoundProxy::OpenMusic(true);
    ASSERT_NE(manager->backMusicAudioSource(), nullptr);
    EXPECT_TRUE(manager->backMusicAudioSource()->isPlaying());
    EXPECT_TRUE(manager->backMusicAudioSource()->loop());
}

TEST_F(SoundManagerTest, SixEffectsAtOnceLeaveFiveIdleSourcesAndTheFirstReleasedIsReused) {
    warmUp();
    out.clear();
    std::vector<int32_t> handles;
    // The first four calls take the pooled sources with handles 1 to 4; the last two need new
    // sources, 5 and 6.
    for (int i = 0; i < 6; ++i) handles.push_back(manager->playSound("click", 1, false, 1));
    EXPECT_EQ(handles, (std::vector<int32_t>{1, 2, 3, 4, 5, 6})) << "pooled sources bring their handles";
    frames(6);  // 0.2 s: every click is over
    EXPECT_TRUE(manager->playingAudioSources().empty());
    // The pool keeps at most five sources and hands out the one released longest ago, so handle 1
    // is at the front and is the next to be used.
    ASSERT_EQ(manager->poolAudioSources().size(), 5u);
    EXPECT_EQ(manager->poolAudioSources().front().audioGid, 1);
    EXPECT_EQ(manager->gameObject()->getComponents<engine::AudioSource>().size(), 5u) << "the sixth was destroyed";
    EXPECT_EQ(manager->playSound("click", 1, false, 1), 1);
}

TEST_F(SoundManagerTest, AStoppedEffectsTimerNeverReleasesTheEffectThatTookItsHandle) {
    int32_t first = manager->playSound("boom", 1, false, 1);
    // Four frames are 0.13 s, so the first effect's 0.5 s timer is still due when the second takes
    // over its handle.
    frames(4);  // playing, on the manager's only source; its timer ends 0.5 s after it began
    manager->stop(first, 0);
    int32_t second = manager->playSound("boom", 1, true, 1);  // the same source, the same handle
    EXPECT_EQ(second, first);
    // One second is well past that timer's end. The second effect loops, so only the old timer
    // could have released it.
    frames(30);  // 1 s
    EXPECT_EQ(manager->playingAudioSources().count(second), 1u);
    EXPECT_TRUE(manager->playingAudioSources().at(second)->isPlaying());
}

TEST_F(SoundManagerTest, StopWithAFadeReleasesAfterTheFade) {
    warmUp();
    out.clear();
    int32_t handle = manager->playSound("bgm", 1, true, 1);
    frames(3);
    manager->stop(handle, 0.5f);
    frames(3);  // 0.1 s into the fade
    EXPECT_EQ(manager->playingAudioSources().count(handle), 1u);
    // The fade began 0.1 s into the capture, so 0.15 s is a tenth of the way through it. Out-quad
    // leaves (1 - 0.1)^2 = 0.81 of the level, within the tolerance.
    EXPECT_NEAR(levelAt(0.15), 0.2f * 0.8f, 0.02f);
    // With the 3 frames before, this makes 16 frames, or 0.53 s, just past the 0.5 s fade. Until
    // then the handle stays among the playing ones.
    frames(13);
    EXPECT_EQ(manager->playingAudioSources().count(handle), 0u);
    EXPECT_EQ(logged("remove_source=>" + std::to_string(handle)), 2u) << "the warm-up's release and this one";
    EXPECT_EQ(levelAt(out.size() / 2 / 48000.0 - 0.01), 0.0f);
}

TEST_F(SoundManagerTest, MusicFadesStopsAndKeepsItsName) {
    warmUp();
    manager->playBackMusic("bgm", 0);
    EXPECT_EQ(logged("playBackMusic=>"), 1u);
    auto music = manager->backMusicAudioSource();
    ASSERT_TRUE(music && music->isPlaying());
    manager->playBackMusic("bgm", 2);
    EXPECT_EQ(logged("playBackMusic=>"), 1u) << "the same name changes nothing, whatever the fade";
    // The fade time applies twice on the same source: 0.5 s down for the old music, a change of
    // clip, then 0.5 s up for the new.
    manager->playBackMusic("bgm2", 0.5f);
    frames(6);
    // Six frames are 0.2 s, or 0.4 of the fade, and (1 - 0.4)^2 = 0.36.
    EXPECT_NEAR(music->volume(), 0.36f, 0.02f) << "the old music fades out first (the tweens' out-quad ease)";
    frames(10);
    EXPECT_EQ(music->clip()->name(), "bgm2");
    EXPECT_TRUE(music->isPlaying());
    // Now 31 frames have passed, 1.03 s, so both halves of the change are over.
    frames(15);
    EXPECT_NEAR(music->volume(), 1.0f, 1e-6) << "and the new one fades in";
    // Handle 0 stands for the music. Stopping it keeps the name, and the configuration change
    // below relies on that name.
    manager->stop(0, 0);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(manager->bgName(), "bgm2");
    Audio::notifyConfigurationChanged(true);
    EXPECT_TRUE(music->isPlaying()) << "a new output configuration plays the music again";
}

TEST_F(SoundManagerTest, PauseAllAndTheOverallVolume) {
    warmUp();
    int32_t a = manager->playSound("bgm", 1, true, 1);
    int32_t b = manager->playSound("boom", 1, true, 1);
    manager->pauseAll(true);
    EXPECT_EQ(logged("pauseAll"), 1u);
    EXPECT_FALSE(manager->playingAudioSources().at(a)->isPlaying());
    manager->unPauseAll();
    EXPECT_TRUE(manager->playingAudioSources().at(b)->isPlaying());
    manager->pause(a);
    EXPECT_FALSE(manager->playingAudioSources().at(a)->isPlaying());
    manager->unPause(a);
    out.clear();
    SoundProxy::setVolume(0, nullptr);
    frame();
    EXPECT_EQ(levelAt(0.01), 0.0f);
    SoundProxy::setVolume(0.5f, nullptr);
    frame();
    // This sample lies in the second frame after the clear. Both loops must be heard, so the sum
    // also shows that unPause brought bgm back.
    EXPECT_NEAR(levelAt(1.0 / 30 + 0.01), 0.5f * (0.2f + 0.1f), 1e-6);
}

TEST_F(SoundManagerTest, AnimatorStatesSwitchTheirSoundEvent) {
    std::vector<std::string> events;
    // The lookup is static and refers to this test's local events, so it has to be cleared before
    // the test returns. A null result, as for the rock, means the object gets no event.
    sound::AnimatorStatePlaySound::setEventLookup([&](engine::GameObject& object) -> sound::AnimatorStatePlaySound::SoundEvent {
        if (object.name() != "hero") return nullptr;
        return [&](const std::string& id) { events.push_back(id); };
    });
    auto hero = engine::GameObject::create("hero");
    auto rock = engine::GameObject::create("rock");
    sound::AnimatorStatePlaySound state;
    state.Sound = "1203";
    state.onStateEnter(*hero);
    state.onStateEnter(*rock);
    // With sound off, entering a state sends nothing, but leaving it still sends "#false", so a
    // sound begun earlier can be ended.
    SoundProxy::OpenSound(false);
    state.onStateEnter(*hero);
    state.onStateExit(*hero);
    EXPECT_EQ(events, (std::vector<std::string>{"1203#true", "1203#false"}));
    sound::AnimatorStatePlaySound::setEventLookup(nullptr);
}
