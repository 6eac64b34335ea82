#pragma once
// Runs the auto-release pass of AutoReleaseCach every updateInterval seconds of real time,
// checked once per frame while enabled.
#include "host/single/SingletonComponent.h"

namespace content {

class AutoReleaseTimer : public host::ContentSingletonComponent<AutoReleaseTimer> {
public:
    static constexpr const char* kTypeName = "AutoReleaseTimer";
    const char* typeName() const override { return kTypeName; }

    // Switches the per-frame check on (the single instance is created on first use).
    static void enable();

    float updateInterval = 0.3f;  // seconds

protected:
    void update() override;

private:
    // Real time since start-up of the last pass. Kept in double like the scheduler's
    // frame start: a float of seconds loses the interval's precision after some days.
    double _lastUpdateTime = 0;
};

}  // namespace content
