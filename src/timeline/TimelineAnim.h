#pragma once
// Lists timeline objects for the scripts. Content names them by paths below this object,
// resolved when it wakes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace timeline {

class TimelineAnim final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TimelineAnim";
    const char* typeName() const override { return kTypeName; }

    std::vector<std::shared_ptr<engine::GameObject>> timelines;
    std::vector<std::string> timelinePaths;  // authored

    // None at or past the end.
    std::shared_ptr<engine::GameObject> GetTimeline(int32_t _idx) const;
    int32_t GetTimelineCount() const { return static_cast<int32_t>(timelines.size()); }

    std::shared_ptr<engine::Component> clone() const override;

protected:
    void awake() override;
};

}  // namespace timeline
