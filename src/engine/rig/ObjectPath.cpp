/*
 * Resolves an authored path to an object, or to its transform with shared ownership. A null start,
 * an empty path or a name that isn't found gives null.
 */
#include "engine/rig/ObjectPath.h"

namespace engine {

std::shared_ptr<GameObject> resolveObjectPath(const Transform* from, std::string_view path) {
    if (!from || path.empty()) return nullptr;
    if (path == ".") return from->gameObject();
    // "/Targets/Hero" climbs to the topmost parent and then looks for "Targets/Hero" below it, so
    // the top object's own name is not part of the path. "/" alone is the top object.
    if (path.front() == '/') {
        while (from->parent()) from = from->parent();
        path.remove_prefix(1);
        if (path.empty()) return from->gameObject();
    }
    const Transform* found = from->find(path);
    return found ? found->gameObject() : nullptr;
}

std::shared_ptr<Transform> resolveTransformPath(const Transform* from, std::string_view path) {
    auto object = resolveObjectPath(from, path);
    return object ? std::static_pointer_cast<Transform>(object->transform()->shared_from_this()) : nullptr;
}

}  // namespace engine
