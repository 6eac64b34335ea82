/*
 * Maps between world points and screen pixels with one scale for both axes, placing the camera's
 * position at the centre of the screen. Only the transform's position is used, not its rotation.
 */
#include "engine/ui/UiCamera.h"

#include "engine/app/Application.h"
#include "engine/core/Transform.h"

namespace engine::ui {

glm::vec3 UiCamera::origin() const {
    const Transform* t = transform();
    return t ? t->position() : glm::vec3(0.0f);
}

float UiCamera::pixelsPerUnit() const {
    // A screen 1000 pixels high with size 5 gives 1000 / (2 * 5) = 100 pixels per unit. A size of
    // zero or less falls back to 1 instead of dividing by it.
    return size > 0 ? static_cast<float>(Screen::height()) / (2.0f * size) : 1.0f;
}

glm::vec3 UiCamera::worldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 offset = world - origin();
    float scale = pixelsPerUnit();
    return {offset.x * scale + static_cast<float>(Screen::width()) / 2, offset.y * scale + static_cast<float>(Screen::height()) / 2,
            offset.z};
}

glm::vec3 UiCamera::screenToWorldPoint(const glm::vec3& screen) const {
    float scale = pixelsPerUnit();
    glm::vec3 o = origin();
    return {(screen.x - static_cast<float>(Screen::width()) / 2) / scale + o.x,
            (screen.y - static_cast<float>(Screen::height()) / 2) / scale + o.y, screen.z + o.z};
}

}  // namespace engine::ui
