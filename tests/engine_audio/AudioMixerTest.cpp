/*
 * Checks the audio mixer by the samples it puts out. Running a frame advances the engine clock and
 * mixes that much time, at 48000 stereo frames a second, into the current output; here that is a
 * sink appending to the fixture's vector. Clips hold constant values, so an expected sample is the
 * sum of each playing source's value times its volumes. Positions count from the end of setup and
 * keep growing across frames, so a later check must add up the time already rendered. The last
 * test swaps the sink for a WAV file and decodes what was written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFileOutput.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/media/MediaDecoders.h"
#include "support/EngineTest.h"
#include "support/TestFolder.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioSource;

namespace {

struct Capture final : engine::AudioOutput {
    // Not owned: the vector belongs to the fixture, while this object is handed over to Audio, so
    // the vector has to outlive every write.
    std::vector<float>* samples;
    explicit Capture(std::vector<float>* into) : samples(into) {}
    void write(const float* interleaved, int frames) override {
        samples->insert(samples->end(), interleaved, interleaved + frames * 2);
    }
    std::string describe() const override { return "capture"; }
};

// frames counts per channel, so 2 channels and 48000 frames make 96000 floats. For a mono clip
// right is ignored.
std::shared_ptr<AudioClip> constantClip(int channels, int frequency, int64_t frames, float left, float right = 0) {
    std::vector<float> data;
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data.push_back(c == 0 ? left : right);
    return std::make_shared<AudioClip>("clip", channels, frequency, std::move(data));
}

class AudioMixerTest : public EngineTest {
protected:
    AudioMixerTest() {
        Audio::setOutput(std::make_unique<Capture>(&out));
        frame();  // the output begins here
        // Drops what the first frame wrote, so index 0 is the first sample mixed after setup.
        out.clear();
    }
    std::shared_ptr<AudioSource> source(std::shared_ptr<AudioClip> clip) {
        auto object = engine::GameObject::create("speaker");
        auto s = object->addComponent<AudioSource>();
        s->setClip(std::move(clip));
        return s;
    }
    float left(size_t frame) const { return out.at(frame * 2); }
    float right(size_t frame) const { return out.at(frame * 2 + 1); }

    std::vector<float> out;
};

}  // namespace

TEST_F(AudioMixerTest, RendersTheEngineClockAtFortyEightKilohertzStereo) {
    auto a = source(constantClip(2, 48000, 48000, 0.5f, 0.25f));
    auto b = source(constantClip(1, 48000, 48000, 0.1f));
    a->setVolume(0.5f);
    a->play();
    b->play();
    frame(0.1);
    ASSERT_EQ(out.size(), 4800u * 2);
    // 0.5 at volume 0.5 gives 0.25, and the mono clip adds its 0.1.
    EXPECT_FLOAT_EQ(left(0), 0.25f + 0.1f);
    EXPECT_FLOAT_EQ(right(4799), 0.125f + 0.1f) << "a mono clip plays on both sides";
    EXPECT_NEAR(a->time(), 0.1f, 1e-6);
    EXPECT_TRUE(a->isPlaying());
}

TEST_F(AudioMixerTest, PauseStopLoopAndTheClipsEnd) {
    auto once = source(constantClip(1, 48000, 2400, 1.0f));  // 50 ms
    auto looped = source(constantClip(1, 48000, 2400, 0.5f));
    looped->setLoop(true);
    once->play();
    looped->play();
    frame(0.1);
    EXPECT_FALSE(once->isPlaying()) << "a clip that is not looped stops at its end";
    EXPECT_FLOAT_EQ(left(2399), 1.5f);
    // Frame 2399 is the last of the 2400 in each clip: both add up there, and from 2400 only the
    // looped one goes on.
    EXPECT_FLOAT_EQ(left(2400), 0.5f);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_FLOAT_EQ(left(4799), 0.5f);

    looped->pause();
    EXPECT_TRUE(looped->isPaused());
    float at = looped->time();
    frame(0.1);
    EXPECT_FLOAT_EQ(left(4800), 0.0f);
    EXPECT_EQ(looped->time(), at) << "a paused source keeps its place";
    looped->unPause();
    frame(0.1);
    EXPECT_FLOAT_EQ(left(9600), 0.5f);
    looped->stop();
    EXPECT_EQ(looped->time(), 0.0f);
    frame(0.1);
    EXPECT_FLOAT_EQ(left(14400), 0.0f);
    EXPECT_EQ(Audio::voiceCount(), 0u);
}

TEST_F(AudioMixerTest, PitchAndTheClipsRateResample) {
    auto slow = source(constantClip(1, 24000, 2400, 0.5f));  // 100 ms at its rate
    slow->play();
    // 2400 frames at 24000 a second last 0.1 s, which is 4800 of the 9600 output frames rendered
    // here.
    frame(0.2);
    EXPECT_FLOAT_EQ(left(4799), 0.5f);
    EXPECT_FLOAT_EQ(left(4800), 0.0f);
    auto fast = source(constantClip(1, 48000, 4800, 0.5f));
    fast->setPitch(2);
    fast->play();
    frame(0.1);
    EXPECT_FALSE(fast->isPlaying()) << "twice the speed ends in half the time";
    // 4800 frames at pitch 2 are used up in 2400 output frames, counted from the 9600 already
    // rendered.
    EXPECT_FLOAT_EQ(left(9600 + 2399), 0.5f);
    EXPECT_FLOAT_EQ(left(9600 + 2400), 0.0f);
}

TEST_F(AudioMixerTest, TheListenersVolumeAndPause) {
    auto s = source(constantClip(1, 48000, 48000, 0.5f));
    s->play();
    Audio::setVolume(0.5f);
    frame(0.05);
    EXPECT_FLOAT_EQ(left(0), 0.25f);
    Audio::setPaused(true);
    frame(0.05);
    EXPECT_FLOAT_EQ(left(2400), 0.0f);
    EXPECT_NEAR(s->time(), 0.05f, 1e-6) << "nothing advances while the listener is paused";
}

TEST_F(AudioMixerTest, ASourceStopsWhenItsObjectGoes) {
    auto s = source(constantClip(1, 48000, 48000, 0.5f));
    s->play();
    engine::destroyImmediate(s->gameObject());
    EXPECT_EQ(Audio::voiceCount(), 0u);
    frame(0.05);
    EXPECT_FLOAT_EQ(left(0), 0.0f);
}

TEST_F(AudioMixerTest, TheWavFileHoldsTheExactMixAndANewOutputIsAConfigurationChange) {
    auto path = testFolder("audio").string() + ".wav";
    int changes = 0;
    // Adds 1 when the flag is true and 100 when it is false, so a total of 1 proves a single
    // notice with the flag set.
    Audio::configurationChanged().subscribe([&](bool deviceChanged) { changes += deviceChanged ? 1 : 100; });
    std::string error;
    Audio::setOutput(engine::WavFileOutput::create(path, error));
    ASSERT_NE(Audio::output(), nullptr) << error;
    EXPECT_EQ(changes, 1);
    auto s = source(constantClip(2, 48000, 48000, 0.5f, -0.25f));
    s->setVolume(0.8f);
    s->play();
    frame(0.25);
    Audio::setOutput(nullptr);  // closes the file
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);
    auto written = engine::media::decodeSound(bytes.str(), "out.wav");
    ASSERT_TRUE(written) << written.error;
    EXPECT_EQ(written.value->frequency(), 48000);
    // 0.25 s is 12000 frames, hence 24000 interleaved floats; index 23999 is the last right
    // sample.
    EXPECT_EQ(written.value->samples(), 12000);
    EXPECT_FLOAT_EQ(written.value->data()[0], 0.5f * 0.8f);
    EXPECT_FLOAT_EQ(written.value->data()[23999], -0.25f * 0.8f);
}
