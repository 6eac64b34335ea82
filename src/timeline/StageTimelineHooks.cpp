/*
 * Keeps one process-wide set of hooks, built with its defaults on the first call to current(). The
 * reference is writable, so single entries can be replaced in place; StageTimeline tests an entry
 * for emptiness before calling it.
 */
#include "timeline/StageTimelineHooks.h"

#include <cstring>

namespace timeline {

StageTimelineHooks& StageTimelineHooks::current() {
    static StageTimelineHooks hooks{
        {},
        [] { return true; },
        {},
        [](engine::GameObject& object) -> std::shared_ptr<engine::Component> {
            for (const auto& component : object.components()) {
                const char* type = component->typeName();
                if (std::strcmp(type, "VirtualCamera") == 0 || std::strcmp(type, "CinemachineVirtualCamera") == 0)
                    return component;
            }
            return nullptr;
        },
    };
    return hooks;
}

}  // namespace timeline
