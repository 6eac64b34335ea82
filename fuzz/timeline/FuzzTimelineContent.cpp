// Timeline and controller sources of arbitrary bytes: either they are refused with a
// ContentFormatError or they read into assets whose outputs, durations and curves are sane;
// nothing else escapes and nothing crashes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anim/AnimationContent.h"
#include "engine/timeline/TimelineContent.h"
#include "timeline/TimelineContentTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (timeline::registerTimelineTypes(), true);
    (void)registered;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto asset = engine::readTimelineAsset(text, "fuzz");
        if (!std::isfinite(asset->duration()) || asset->duration() < 0) std::abort();
        for (const auto* track : asset->outputTracks())
            if (track->kind() == engine::TrackKind::Group) std::abort();
    } catch (const engine::ContentFormatError&) {
    }
    try {
        auto controller = engine::readAnimatorController(text, "fuzz");
        for (const auto& clip : controller->clips)
            for (float t : {-1.0f, 0.0f, 0.5f, clip->length, 1e9f})
                if (clip->hasRootMotion() && !std::isfinite(clip->rootPosition(t).x)) std::abort();
    } catch (const engine::ContentFormatError&) {
    }
    return 0;
}
