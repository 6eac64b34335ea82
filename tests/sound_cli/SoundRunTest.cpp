/*
 * Runs the game host as a separate process on a sound script, has it write its mix to a WAV file,
 * and checks that recording. The mix is cut into stretches of constant level, and the test walks
 * through them in order, telling sounds apart by level and checking how long each lasts. The
 * closing fade has no constant level, so it is sampled at fixed times instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/media/MediaDecoders.h"
#include "support/TestFolder.h"

namespace fs = std::filesystem;

namespace {

// A stretch of the mix at one level (left channel), in seconds.
struct Plateau {
    float level;
    double start;
    double length;
};

// Returns the constant stretches in order, leaving out those under `shortest` seconds, so
// neighbours in the result need not touch in the mix. Empty input gives an empty result.
std::vector<Plateau> plateaus(const std::vector<float>& stereo, double shortest) {
    std::vector<Plateau> found;
    size_t frames = stereo.size() / 2;
    size_t begin = 0;
    for (size_t i = 1; i <= frames; ++i) {
        // Each sample is compared with the first of its run, not with the one before, so a slow
        // ramp breaks into short pieces instead of passing as one long stretch. The extra step at
        // i == frames closes the last run.
        if (i < frames && std::abs(stereo[i * 2] - stereo[begin * 2]) < 1e-4f) continue;
        double length = static_cast<double>(i - begin) / 48000;
        if (length >= shortest) found.push_back({stereo[begin * 2], static_cast<double>(begin) / 48000, length});
        begin = i;
    }
    return found;
}

class SoundRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testFolder("sound");
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<float> run() {
        fs::path wav = folder / "run.wav";
        // The paths go into the command unquoted, so none may contain a space. 400 frames at 30 a
        // second give about 13.3 s of sound.
        std::string command = std::string(GAMEHOST_BINARY) + " exec " + GAMEHOST_SOUND_SCRIPT + " --package " +
                              GAMEHOST_SOUND_GAME + " --data " + (folder / "data").string() + " --frames 400 --audio-out " +
                              wav.string() + " > " + (folder / "log.txt").string() + " 2>&1";
        // The checks here are EXPECT because ASSERT needs a function returning void. A file that
        // can't be decoded yields an empty mix, which the caller asserts against.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream in(wav, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto decoded = engine::media::decodeSound(bytes.str(), "run.wav");
        EXPECT_TRUE(decoded) << decoded.error;
        if (!decoded) return {};
        EXPECT_EQ(decoded.value->frequency(), 48000);
        EXPECT_EQ(decoded.value->channels(), 2);
        return decoded.value->data();
    }

    fs::path folder;
};

}  // namespace

TEST_F(SoundRunTest, TheRunsMixHoldsTheEffectsTheMusicAndTheirTimings) {
    auto mix = run();
    ASSERT_FALSE(mix.empty());
    auto flat = plateaus(mix, 0.1);
    // Levels of the sounds: boom 0.5, click 0.25, bgm 0.125; 0 is silence.
    std::vector<float> levels;
    for (const auto& p : flat) levels.push_back(p.level);
    // Returns flat.size() when nothing matches, so a result must be checked before it is used as
    // an index.
    auto find = [&](float level, size_t from) {
        for (size_t i = from; i < flat.size(); ++i)
            if (std::abs(flat[i].level - level) < 1e-4f) return i;
        return flat.size();
    };
    constexpr double frame = 1.0 / 30;

    size_t boom = find(0.5f, 0);
    ASSERT_LT(boom, flat.size());
    EXPECT_NEAR(flat[boom].length, 0.5, 1e-3) << "a one-shot effect plays its clip once";
    size_t click = find(0.25f, boom);
    ASSERT_LT(click, flat.size());
    // Up to four frames may pass before the clip arrives, so the length lies between 0.867 s and 1
    // s.
    EXPECT_GT(flat[click].length, 1 - 4 * frame) << "the looped click plays from its clip's arrival to its stop";
    EXPECT_LE(flat[click].length, 1.0);
    size_t music = find(0.125f, click);
    ASSERT_LT(music + 1, flat.size());
    size_t paused = music + 1;
    EXPECT_EQ(flat[paused].level, 0.0f);
    EXPECT_NEAR(flat[paused].length, 0.5, 1e-3) << "paused for exactly 15 frames";
    // paused + 1 is the music playing on after the pause, so the search for the next silence
    // starts behind it.
    size_t stopped = find(0.0f, paused + 2);
    ASSERT_LT(stopped, flat.size());
    EXPECT_NEAR(flat[stopped].length, 0.5, 1e-3) << "stopped, then music switched on again";
    EXPECT_NEAR(flat[stopped + 1].level, 0.125f, 1e-4) << "switching music on restarts the stored music";
    size_t silent = stopped + 2;
    ASSERT_LT(silent + 1, flat.size());
    EXPECT_EQ(flat[silent].level, 0.0f);
    EXPECT_NEAR(flat[silent].length, 0.5, 1e-3) << "setVolume(0) pauses all output";
    EXPECT_NEAR(flat[silent + 1].level, 0.0625f, 1e-4) << "setVolume(0.5): half volume";
    EXPECT_NEAR(flat[silent + 1].length, 0.5, 1e-3);

    // The fade out: from full volume to silence in half a second, out-quad.
    double fadeStart = flat[silent + 1].start + flat[silent + 1].length;
    auto levelAt = [&](double t) { return mix.at(static_cast<size_t>(t * 48000) * 2); };
    // At 0.02 s the fade is 4% done and 0.96^2 leaves 0.115 of the 0.125.
    EXPECT_NEAR(levelAt(fadeStart + 0.02), 0.125f, 0.02f);
    // Halfway through, (1 - 0.5)^2 leaves a quarter, 0.031. The silence check allows one more
    // frame after the end.
    EXPECT_NEAR(levelAt(fadeStart + 0.25), 0.125f * 0.25f, 0.01f);
    EXPECT_EQ(levelAt(fadeStart + 0.5 + frame), 0.0f);
}
