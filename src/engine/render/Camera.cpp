/*
 * Works out a camera's viewport, matrices and world-to-screen mapping, and keeps the list of
 * enabled cameras in RenderState. A world point goes through worldToCameraMatrix() and
 * projectionMatrix() to a normalized viewport position, which worldToScreenPoint() then places
 * inside pixelRect(). The size of the target, a render texture or else the screen, feeds both the
 * pixel rectangle and the aspect ratio.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Application.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderState.h"

namespace engine {

std::shared_ptr<Component> Camera::clone() const {
    auto copy = std::make_shared<Camera>();
    copy->setEnabled(enabled());
    copy->backgroundColor = backgroundColor;
    copy->clearFlags = clearFlags;
    copy->transparencySortMode = transparencySortMode;
    copy->transparencySortAxis = transparencySortAxis;
    copy->rect = rect;
    copy->orthographic = orthographic;
    copy->fieldOfView = fieldOfView;
    copy->orthographicSize = orthographicSize;
    copy->nearClipPlane = nearClipPlane;
    copy->farClipPlane = farClipPlane;
    copy->depth = depth;
    copy->cullingMask = cullingMask;
    // The clone shares the texture, so both cameras render into the same one.
    copy->targetTexture = targetTexture;
    return copy;
}

bool Camera::drawsLayer(int32_t layer) const {
    // The range test comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(cullingMask) & (1u << layer)) != 0;
}

ScreenRect Camera::pixelRect() const {
    float width = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
    float height = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
    // The engine clips the viewport to the target.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The edges are clamped, not the size: x 0.75 with width 0.5 runs to 1.0, so it covers a
    // quarter of the target's width.
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * width, y0 * height, (x1 - x0) * width, (y1 - y0) * height};
}

float Camera::aspect() const {
    ScreenRect pixels = pixelRect();
    return pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the height: 5 at aspect 2 shows 20 by 10 units.
        float halfHeight = orthographicSize, halfWidth = orthographicSize * aspect();
        return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // The engine's camera space flips z, so that it looks down -z like the usual projection.
    glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    Transform* t = transform();
    // Scale is left out, so a scaled object does not distort the view.
    glm::mat4 rigid = t ? glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation())
                        : glm::mat4(1.0f);
    return flip * glm::inverse(rigid);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // In perspective, w is 0 for a point level with the camera; 1 avoids the division by zero.
    float w = clip.w != 0 ? clip.w : 1.0f;
    // Clip -1..1 becomes 0..1, and z is negated back to positive in front.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 viewport = worldToViewportPoint(world);
    ScreenRect pixels = pixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

void Camera::render() {
    if (!isActiveAndEnabled()) return;
    if (targetTexture) {
        if (!targetTexture->isCreated()) targetTexture->create();
        targetTexture->markRendered();
    }
}

int32_t Camera::allCamerasCount() { return static_cast<int32_t>(RenderState::current().cameras.size()); }

void Camera::onEnable() { RenderState::current().cameras.push_back(this); }

void Camera::onDisable() {
    // The render state may be gone already while the engine's owner tears everything down.
    RenderState* state = RenderState::find();
    if (!state) return;
    // Erasing keeps the remaining cameras in the order they were enabled.
    std::erase(state->cameras, this);
}

}  // namespace engine
