/*
 * Collects the roots of all live scenes into a separate list that later scene changes do not
 * alter.
 */
#include "engine/core/FindObjects.h"

#include "engine/scene/SceneRecord.h"

namespace engine {

std::vector<std::shared_ptr<GameObject>> liveRootObjects() {
    std::vector<std::shared_ptr<GameObject>> roots;
    for (auto* scene : scene_detail::liveScenes()) roots.insert(roots.end(), scene->roots.begin(), scene->roots.end());
    return roots;
}

}  // namespace engine
