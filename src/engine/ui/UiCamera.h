#pragma once
// The camera of a user-interface canvas: orthographic, looking down +z from its transform's
// position, `size` world units from the screen's centre to its top edge. It maps world
// points to screen pixels (origin bottom-left) and back; the depth is carried through.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class UiCamera final : public Component {
public:
    const char* typeName() const override { return "UiCamera"; }
    float size = 5;

    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;

private:
    glm::vec3 origin() const;
    float pixelsPerUnit() const;
};

}  // namespace engine::ui
