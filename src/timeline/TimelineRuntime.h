#pragma once
// The owner of the stage timelines' state: the process-wide sound admission counters.
// Created after the engine's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace timeline {

class TimelineRuntime {
public:
    TimelineRuntime();
    ~TimelineRuntime();
    TimelineRuntime(const TimelineRuntime&) = delete;
    TimelineRuntime& operator=(const TimelineRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace timeline
