#pragma once
// What stage timelines ask of other subsystems, filled by the host's composition: the
// game table's object of a game id, the sound manager's switch, the main camera's rig
// brain and an object's virtual camera. Until each is wired: no object, sound allowed,
// no brain, and the virtual camera is a component whose engine type is "VirtualCamera"
// or "CinemachineVirtualCamera". Process-wide configuration; main thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"

namespace timeline {

struct StageTimelineHooks {
    std::function<std::shared_ptr<engine::GameObject>(int32_t gid)> objectForGid;
    std::function<bool()> canPlaySound;
    std::function<std::shared_ptr<engine::Object>()> mainCameraBrain;
    std::function<std::shared_ptr<engine::Component>(engine::GameObject&)> virtualCameraOf;

    static StageTimelineHooks& current();
};

}  // namespace timeline
