#pragma once
// How many timelines hold a sound count: per timeline object name (`audio_num`) and in
// total (`curSound`), shared by every StageTimeline. A part of timeline::TimelineRuntime.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Owned.h"

namespace timeline {

struct SoundCounters {
    std::map<std::string, int32_t, std::less<>> audio_num;
    int32_t curSound = 0;
};

class SoundAdmission {
public:
    static constexpr int32_t MaxSound = 15;
    static SoundCounters& counters();
    // The count of a name; 0 when absent.
    static int32_t countOf(std::string_view name);
    static void take(const std::string& name);
    static void giveBack(std::string_view name);
};

namespace parts {
engine::OwnedPart soundAdmission();
}

}  // namespace timeline
