/*
 * Creates the scene manager's state on construction and keeps its part.
 */
#include "host/scene/SceneRuntime.h"

#include "host/scene/SceneParts.h"

namespace host {

SceneRuntime::SceneRuntime() { parts_.add(parts::scenes()); }

SceneRuntime::~SceneRuntime() = default;

}  // namespace host
