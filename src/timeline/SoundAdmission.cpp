/*
 * Counts the timelines that hold sound, per object name and in total. take raises both counts and
 * giveBack lowers both, so each take needs one giveBack with the same name. The counters live in
 * an owned part that soundAdmission() creates.
 */
#include "timeline/SoundAdmission.h"

namespace timeline {
namespace {

constinit engine::Owned<SoundCounters> owned{"the timelines' sound counters", "timeline::TimelineRuntime"};

}  // namespace

SoundCounters& SoundAdmission::counters() { return owned.current(); }

int32_t SoundAdmission::countOf(std::string_view name) {
    auto& counts = counters().audio_num;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

void SoundAdmission::take(const std::string& name) {
    auto& state = counters();
    auto it = state.audio_num.find(name);
    if (it == state.audio_num.end()) state.audio_num.emplace(name, 1);
    else ++it->second;
    ++state.curSound;
}

void SoundAdmission::giveBack(std::string_view name) {
    auto& state = counters();
    // An entry that falls to 0 stays in the map; countOf gives 0 for it just as for an absent
    // name.
    auto it = state.audio_num.find(name);
    if (it != state.audio_num.end()) --it->second;
    --state.curSound;
}

engine::OwnedPart parts::soundAdmission() { return owned.create(); }

}  // namespace timeline
