#pragma once
// References between the objects of a level, as content authors them: a path of object
// names from the object that holds the reference ("Lights/Sun"), from the top of its
// hierarchy when it starts with "/" ("/Targets/Hero"), "." for the object itself, "" for
// none. Inactive objects are found too. Resolved once the level is built (awake).
#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

std::shared_ptr<GameObject> resolveObjectPath(const Transform* from, std::string_view path);
std::shared_ptr<Transform> resolveTransformPath(const Transform* from, std::string_view path);

template <class T>
std::shared_ptr<T> resolveComponentPath(const Transform* from, std::string_view path) {
    auto object = resolveObjectPath(from, path);
    return object ? object->getComponent<T>() : nullptr;
}

}  // namespace engine
