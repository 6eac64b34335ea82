#pragma once
// A scene handle, a small value like the engine's own: it names a scene by handle and
// answers from `Scenes`'s records. A default-constructed Scene is invalid.
// A scene stays readable (name, path) after it is unloaded, but is no longer valid.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    std::string name() const;
    std::string path() const;
    int buildIndex() const;  // -1 for scenes that are not part of the build
    // Known and not unloaded (a scene whose content is being built is valid, not loaded).
    bool isValid() const;
    bool isLoaded() const;
    std::vector<std::shared_ptr<GameObject>> rootGameObjects() const;
    int rootCount() const;

    bool operator==(const Scene& other) const { return handle_ == other.handle_; }
    bool operator!=(const Scene& other) const { return handle_ != other.handle_; }

private:
    int handle_ = 0;
};

}  // namespace engine

template <>
struct std::hash<engine::Scene> {
    size_t operator()(const engine::Scene& scene) const noexcept { return std::hash<int>()(scene.handle()); }
};
