/*
 * Answers a scene handle's questions by looking up its record on each call, so copies of a handle
 * always agree. An unknown handle gives empty values, and the name, path and build index outlive
 * an unload.
 */
#include "engine/scene/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneRecord.h"

namespace engine {

std::string Scene::name() const {
    auto* r = scene_detail::record(handle_);
    return r ? r->name : std::string();
}

std::string Scene::path() const {
    auto* r = scene_detail::record(handle_);
    return r ? r->path : std::string();
}

int Scene::buildIndex() const {
    auto* r = scene_detail::record(handle_);
    return r ? r->buildIndex : -1;
}

bool Scene::isValid() const {
    auto* r = scene_detail::record(handle_);
    return r && !r->unloaded;
}

bool Scene::isLoaded() const {
    auto* r = scene_detail::record(handle_);
    // False while the content is being built, when `isValid` is already true.
    return r && r->loaded && !r->unloaded;
}

std::vector<std::shared_ptr<GameObject>> Scene::rootGameObjects() const {
    auto* r = scene_detail::record(handle_);
    if (!r || r->unloaded) return {};
    // Returns a copy, so the caller may destroy or move roots while going through it.
    return r->roots;
}

int Scene::rootCount() const {
    auto* r = scene_detail::record(handle_);
    return r && !r->unloaded ? static_cast<int>(r->roots.size()) : 0;
}

}  // namespace engine
