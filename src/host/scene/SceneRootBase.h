#pragma once
// What the scene manager needs of a level's scene root: the level camera whose settings the
// host's camera takes over, and the back-reference to the tracked scene. The scene
// environment's SceneRoot derives from it (it builds on this library, not the reverse).
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"

namespace host {

class Scene;

class SceneRootBase : public engine::Behaviour {
public:
    const char* typeName() const override { return "SceneRoot"; }

    // The level camera (`mainCamera`), or null when the root names none.
    virtual std::shared_ptr<engine::Camera> levelCamera() = 0;

    // Set when the scene is bound; the scene's `Root` is cleared when the root goes.
    std::shared_ptr<Scene> scene() const { return scene_.lock(); }
    void setScene(const std::shared_ptr<Scene>& scene) { scene_ = scene; }

protected:
    void onDestroy() override;

private:
    std::weak_ptr<Scene> scene_;
};

}  // namespace host
