/*
 * Construction adds the sound admission part to the parts owned here.
 */
#include "timeline/TimelineRuntime.h"

#include "timeline/SoundAdmission.h"

namespace timeline {

TimelineRuntime::TimelineRuntime() { parts_.add(parts::soundAdmission()); }

TimelineRuntime::~TimelineRuntime() = default;

}  // namespace timeline
