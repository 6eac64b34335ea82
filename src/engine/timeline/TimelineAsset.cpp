/*
 * Flattens the track tree into the list of output tracks and finds the latest clip end, both in
 * one walk on first use. duration() and outputTracks() share that cached result, so tracks and
 * clips have to be complete before it is worked out; later changes are not picked up.
 */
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
            // A group adds only its children, in place, so authored order is kept; its own clips
            // do not extend the end.
            collect(track->children, out, end);
            continue;
        }
        out.push_back(track.get());
        for (const auto& clip : track->clips) *end = std::max(*end, clip.end());
    }
}

}  // namespace

void TimelineAsset::collectOutputs() const {
    if (collected_) return;
    outputs_.clear();
    clipsEnd_ = 0;
    collect(tracks, outputs_, &clipsEnd_);
    collected_ = true;
}

double TimelineAsset::duration() const {
    // A fixed length of 0 counts as set; only a negative one falls back to the clips.
    if (fixedDuration >= 0) return fixedDuration;
    collectOutputs();
    return clipsEnd_;
}

const std::vector<TrackAsset*>& TimelineAsset::outputTracks() const {
    collectOutputs();
    return outputs_;
}

}  // namespace engine
