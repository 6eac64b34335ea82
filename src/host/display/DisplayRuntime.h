#pragma once
// The owner of the display settings' state: the log switch (the log is switched back on
// when it goes), the fixed memory size, the resolution table and the frame-rate counters.
// Created after the content system's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace host {

class DisplayRuntime {
public:
    DisplayRuntime();
    ~DisplayRuntime();
    DisplayRuntime(const DisplayRuntime&) = delete;
    DisplayRuntime& operator=(const DisplayRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace host
