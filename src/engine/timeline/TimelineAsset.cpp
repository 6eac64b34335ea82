#include "engine/timeline/TimelineAsset.h"

#include <algorithm>

#include "engine/timeline/TrackMixer.h"

namespace engine {

const char* TrackAsset::typeName() const {
    switch (kind_) {
        case TrackKind::Group: return "GroupTrack";
        case TrackKind::Audio: return "AudioTrack";
        case TrackKind::Animation: return "AnimationTrack";
        case TrackKind::CameraRig: return "CinemachineTrack";
        case TrackKind::Custom: break;
    }
    return "TrackAsset";
}

std::unique_ptr<TrackMixer> TrackAsset::createMixer(const MixerContext&) { return nullptr; }

namespace {

void collect(const std::vector<std::shared_ptr<TrackAsset>>& tracks, std::vector<TrackAsset*>& out, double* end) {
    for (const auto& track : tracks) {
        if (track->kind() == TrackKind::Group) {
            collect(track->children, out, end);
            continue;
        }
        out.push_back(track.get());
        for (const auto& clip : track->clips) *end = std::max(*end, clip.end());
    }
}

}  // namespace

double TimelineAsset::duration() const {
    if (fixedDuration >= 0) return fixedDuration;
    std::vector<TrackAsset*> outputs;
    double end = 0;
    collect(tracks, outputs, &end);
    return end;
}

std::vector<TrackAsset*> TimelineAsset::outputTracks() const {
    std::vector<TrackAsset*> outputs;
    double end = 0;
    collect(tracks, outputs, &end);
    return outputs;
}

}  // namespace engine
