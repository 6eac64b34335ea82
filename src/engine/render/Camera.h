#pragma once
// A camera: how it clears (background colour), how it sorts transparent objects, where on
// the screen it draws (the viewport rectangle, normalized 0..1), its projection, which
// layers it draws (culling mask) and where it draws to (the screen, or a render texture).
// Headless, "drawing" is the matrices and the frame count of its target; the projection and
// screen mapping follow the engine's conventions (+z forward, screen origin bottom left).
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/input/ScreenRect.h"
#include "engine/math/Color.h"
#include "engine/render/RenderTexture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class TransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2, CustomAxis = 3 };

class Camera : public Behaviour {
public:
    const char* typeName() const override { return "Camera"; }
    std::shared_ptr<Component> clone() const override;

    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    TransparencySortMode transparencySortMode = TransparencySortMode::Default;
    glm::vec3 transparencySortAxis{0, 0, 1};
    // Normalized viewport: (0, 0, 1, 1) is the whole target.
    ScreenRect rect{0, 0, 1, 1};
    bool orthographic = false;
    float fieldOfView = 60;  // vertical, degrees
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int32_t cullingMask = -1;
    std::shared_ptr<RenderTexture> targetTexture;

    // Whether objects of `layer` are drawn.
    bool drawsLayer(int32_t layer) const;
    // The viewport in pixels of the target (the render texture, else the screen).
    ScreenRect pixelRect() const;
    float aspect() const;

    glm::mat4 projectionMatrix() const;
    // World to camera space; camera space looks down -z, as the engine's does.
    glm::mat4 worldToCameraMatrix() const;
    // Pixels (x, y) from the target's bottom left and z the distance in front of the camera.
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;

    // Draws one frame: counts it on the target texture. A disabled camera draws nothing.
    void render();

    // Enabled cameras on active objects, in the order they became so.
    static int32_t allCamerasCount();

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
