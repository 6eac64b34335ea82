#pragma once
// The level's object references, resolved as the engine's content paths are (engine/rig/ObjectPath.h).
#include <memory>
#include <string>

#include "engine/rig/ObjectPath.h"

namespace environment {

inline std::shared_ptr<engine::GameObject> resolveObject(const engine::Transform* from, const std::string& path) {
    return engine::resolveObjectPath(from, path);
}
inline std::shared_ptr<engine::Transform> resolveTransform(const engine::Transform* from, const std::string& path) {
    return engine::resolveTransformPath(from, path);
}
template <class T>
std::shared_ptr<T> resolveComponent(const engine::Transform* from, const std::string& path) {
    return engine::resolveComponentPath<T>(from, path);
}

}  // namespace environment
