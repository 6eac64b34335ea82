#pragma once
// Track kinds beyond the engine's own, by the name timeline sources give as a track's
// "kind": a factory for the track (from the track's "fields") and one for each clip's
// asset (from the clip's "fields"). Registrations are configuration and outlive the
// engine's owner. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/ContentJson.h"
#include "engine/timeline/TimelineAsset.h"

namespace engine {

struct TrackType {
    // `fields` is the track's "fields" object (an empty object when left out).
    std::function<std::shared_ptr<TrackAsset>(const JsonValue& fields)> makeTrack;
    std::function<std::shared_ptr<ClipAsset>(const JsonValue& fields)> makeClip;
};

class TrackTypes {
public:
    static void define(std::string kind, TrackType type);
    static const TrackType* find(std::string_view kind);
};

}  // namespace engine
