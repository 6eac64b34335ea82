/*
 * Turns authored paths into timeline objects on waking and hands them out by index.
 */
#include "timeline/TimelineAnim.h"

#include "engine/log/Log.h"

namespace timeline {

std::shared_ptr<engine::GameObject> TimelineAnim::GetTimeline(int32_t _idx) const {
    if (_idx < 0 || _idx >= GetTimelineCount()) return nullptr;
    return timelines[static_cast<size_t>(_idx)];
}

void TimelineAnim::awake() {
    for (const auto& path : timelinePaths) {
        engine::Transform* found = transform()->find(path);
        if (!found) {
            engine::Log::warning("TimelineAnim on '" + gameObject()->name() + "': no object at '" + path + "'");
            // A missing path leaves no gap: of a, b and c without b, c gets index 1.
            continue;
        }
        timelines.push_back(found->gameObject());
    }
}

std::shared_ptr<engine::Component> TimelineAnim::clone() const {
    auto copy = std::make_shared<TimelineAnim>();
    // Only the paths are copied, so the copy resolves them below its own object when it wakes.
    copy->timelinePaths = timelinePaths;
    return copy;
}

}  // namespace timeline
