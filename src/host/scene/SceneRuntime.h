#pragma once
// The owner of the host scene manager's state (the current, main and persistent scenes and
// the scene list). Created after the engine's owner and destroyed before it; one at a time.
#include "engine/core/Owned.h"

namespace host {

class SceneRuntime {
public:
    SceneRuntime();
    ~SceneRuntime();
    SceneRuntime(const SceneRuntime&) = delete;
    SceneRuntime& operator=(const SceneRuntime&) = delete;

private:
    engine::OwnedParts parts_;
};

}  // namespace host
