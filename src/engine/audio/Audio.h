#pragma once
// The engine's audio: the mixer of every playing AudioSource and the output it feeds.
//
// Once per frame (after the late updates) the mixer renders the output up to the engine's
// real time since start: 48 kHz stereo float, in blocks of kBlockFrames, each handed to
// the output. With no output (the default) the sources still advance, so positions and
// clip ends are the same whether anyone listens. The listener's volume scales and its pause
// silences everything (paused sources do not advance while the listener is paused).
//
// configurationChanged() is raised when the output configuration changes (a device added or
// removed, a new output): the argument tells whether the device changed.
//
// State kept by engine::EngineRuntime; main thread only. The mix allocates nothing: voices
// are a list of pointers that play() and stop() edit, and blocks are rendered into a buffer
// made once.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Event.h"

namespace engine {

class AudioSource;

class Audio {
public:
    static constexpr int kOutputRate = 48000;
    static constexpr int kBlockFrames = 1024;

    // None: the mix is rendered and dropped.
    static void setOutput(std::unique_ptr<AudioOutput> output);
    static AudioOutput* output();
    // Takes the output away without a configuration change (the end of a run).
    static std::unique_ptr<AudioOutput> takeOutput();

    static float volume();
    static void setVolume(float volume);
    static bool paused();
    static void setPaused(bool paused);

    static Event<bool>& configurationChanged();
    // Whether an engine owner holds the audio (for subscribers that may outlive it).
    static bool running();
    static void notifyConfigurationChanged(bool deviceWasChanged);

    // Renders up to the current real time (the frame pass; tests may call it).
    static void renderUntilNow();
    // Renders `frames` more frames of output.
    static void render(int64_t frames);
    static int64_t renderedFrames();
    static size_t voiceCount();

    // Called by AudioSource as it starts and stops.
    static void addVoice(AudioSource* source);
    static void removeVoice(AudioSource* source);
};

}  // namespace engine
