#pragma once
// What the director hands a track's mixer each evaluated frame: the graph's time, the
// frame's delta (scaled by the root speed; 0 while the time is driven by hand) and one
// input per clip with its weight (1 while the time lies inside the clip) and local time.
#include <span>

#include "engine/core/Object.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

struct FrameData {
    double time = 0;        // the root playable's time
    double deltaTime = 0;   // this frame's advance of the graph
};

struct MixerInput {
    const TimelineClip* clip = nullptr;
    float weight = 0;
    double localTime = 0;
};

struct MixerContext {
    PlayableDirector& director;
    const TrackAsset& track;
};

class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    // `bound` is the track's live bound object, or null.
    virtual void processFrame(const FrameData& frame, std::span<const MixerInput> inputs, Object* bound) = 0;
    // The graph is being destroyed (stop, end of a wrap-mode-none play, director gone).
    virtual void onGraphDestroy(Object* bound) { (void)bound; }
};

}  // namespace engine
