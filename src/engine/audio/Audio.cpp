/*
 * Mixes the registered sources block by block, hands each block to the output and counts the
 * frames made. A late player system calls renderUntilNow(), which turns real time into a frame
 * total and asks render() for the difference. render() calls each voice's renderInto(), and a
 * voice that ends there comes back through removeVoice() while the loop is still running, so
 * removal must cope with being called mid-mix.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/EngineParts.h"
#include "engine/audio/AudioSource.h"
#include "engine/time/Player.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct AudioState {
    std::unique_ptr<AudioOutput> output;
    std::vector<AudioSource*> voices;  // null where a voice stopped during a render
    std::vector<float> block;
    bool rendering = false;
    bool holes = false;
    float volume = 1;
    bool paused = false;
    int64_t rendered = 0;
    bool started = false;
    Event<bool> configurationChanged;
    int systemId = 0;
};

constinit Owned<AudioState> owned{"the audio mixer", "engine::EngineRuntime"};
AudioState& state() { return owned.current(); }

void dropHoles(AudioState& s) {
    if (!s.holes) return;
    s.voices.erase(std::remove(s.voices.begin(), s.voices.end(), nullptr), s.voices.end());
    s.holes = false;
}

}  // namespace

OwnedPart parts::audio() {
    OwnedPart part = owned.create();
    auto& s = state();
    // Room for 256 voices up front, so addVoice() does not reallocate until there are more. The
    // block holds 1024 stereo frames, or 2048 floats.
    s.voices.reserve(256);
    s.block.assign(static_cast<size_t>(Audio::kBlockFrames) * 2, 0.0f);
    s.systemId = Player::addSystem(PlayerPhase::PostLateUpdate, [] { Audio::renderUntilNow(); });
    return part;
}

void Audio::setOutput(std::unique_ptr<AudioOutput> output) {
    state().output = std::move(output);
    notifyConfigurationChanged(true);
}

AudioOutput* Audio::output() { return state().output.get(); }
std::unique_ptr<AudioOutput> Audio::takeOutput() {
    auto* s = owned.find();
    // find() lets this be called when no mixer exists; the result is then null.
    return s ? std::move(s->output) : nullptr;
}

float Audio::volume() { return state().volume; }
// NaN and infinity become 0 and negatives are raised to 0, but there is no upper limit: 2 doubles
// the mix.
void Audio::setVolume(float volume) { state().volume = std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f; }
bool Audio::paused() { return state().paused; }
void Audio::setPaused(bool paused) { state().paused = paused; }

Event<bool>& Audio::configurationChanged() { return state().configurationChanged; }
bool Audio::running() { return owned.find() != nullptr; }
void Audio::notifyConfigurationChanged(bool deviceWasChanged) { state().configurationChanged.raise(deviceWasChanged); }

void Audio::renderUntilNow() {
    auto& s = state();
    // Works from the total since start, so rounding does not build up over frames. At 0.5 seconds
    // 24000 frames are due; with 23200 rendered, 800 remain.
    auto due = static_cast<int64_t>(std::floor(Time::realtimeSinceStartup() * kOutputRate));
    if (!s.started) {
        // The output begins with the first frame that sees the mixer.
        s.started = true;
        s.rendered = due;
        return;
    }
    if (due > s.rendered) render(due - s.rendered);
}

void Audio::render(int64_t frames) {
    auto& s = state();
    // With nothing to play or feed, only the count moves; max() stops a negative request from
    // turning it back.
    if (!s.output && s.voices.empty()) {
        s.rendered += std::max<int64_t>(frames, 0);
        return;
    }
    s.rendering = true;
    while (frames > 0) {
        // A request for 2500 frames becomes blocks of 1024, 1024 and 452.
        const int n = static_cast<int>(std::min<int64_t>(frames, kBlockFrames));
        float* out = s.block.data();
        // Voices add into the block, so the previous mix must be cleared first. While paused, this
        // silence is still written and counted.
        std::fill(out, out + static_cast<ptrdiff_t>(n) * 2, 0.0f);
        if (!s.paused) {
            // Index, not iterator: a voice that ends leaves a hole and the list keeps its places.
            for (size_t v = 0; v < s.voices.size(); ++v)
                if (AudioSource* voice = s.voices[v]) voice->renderInto(out, n, kOutputRate, s.volume);
        }
        if (s.output) s.output->write(out, n);
        s.rendered += n;
        frames -= n;
    }
    s.rendering = false;
    dropHoles(s);
}

int64_t Audio::renderedFrames() { return state().rendered; }

size_t Audio::voiceCount() {
    auto& s = state();
    return static_cast<size_t>(std::count_if(s.voices.begin(), s.voices.end(), [](auto* v) { return v != nullptr; }));
}

void Audio::addVoice(AudioSource* source) { state().voices.push_back(source); }

void Audio::removeVoice(AudioSource* source) {
    // A source's destructor calls this, possibly after the mixer is gone, so a missing state is
    // not an error.
    AudioState* live = owned.find();
    if (!live) return;
    auto& s = *live;
    auto it = std::find(s.voices.begin(), s.voices.end(), source);
    if (it == s.voices.end()) return;
    // Erasing during a render would shift later voices down and make the loop skip one; the null
    // is removed by dropHoles() afterwards.
    if (s.rendering) {
        *it = nullptr;
        s.holes = true;
    } else {
        s.voices.erase(it);
    }
}

}  // namespace engine
