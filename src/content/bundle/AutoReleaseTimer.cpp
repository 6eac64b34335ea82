/*
 * Throttles the auto-release pass: the interval restarts from the time read in the current frame,
 * so a long frame causes one pass, not several.
 */
#include "content/bundle/AutoReleaseTimer.h"

#include "content/bundle/AutoReleaseCach.h"
#include "engine/time/Time.h"

namespace content {

void AutoReleaseTimer::enable() { instance()->setEnabled(true); }

void AutoReleaseTimer::update() {
    const double now = engine::Time::realtimeSinceStartup();
    if (now - _lastUpdateTime < static_cast<double>(updateInterval)) return;
    AutoReleaseCach::update();
    _lastUpdateTime = now;
}

}  // namespace content
