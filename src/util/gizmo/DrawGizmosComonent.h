#pragma once
// The skill-gizmo store on a scene object: three skill radii and two skill paths that the
// development editor's scene view draws. Nothing at run time reads them, so it is a plain
// component without lifecycle callbacks.
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace util {

class DrawGizmosComonent final : public engine::Component {
public:
    static constexpr const char* kTypeName = "DrawGizmosComonent";
    const char* typeName() const override { return kTypeName; }

    glm::vec3 _radius1{0.0f}, _radius2{0.0f}, _radius3{0.0f};
    // None until the first point is added.
    std::optional<std::vector<glm::vec3>> corners, corners2;
    bool followDir = false;
    bool drawDirection = false;
    float drawLineWidth = 1.0f;

    void update(const glm::vec3& radius1, const glm::vec3& radius2, const glm::vec3& radius3);
    void addPath(const glm::vec3& c);
    void addPath2(const glm::vec3& c);
    void showPath(std::vector<glm::vec3> list) { corners = std::move(list); }
    void showPath2(std::vector<glm::vec3> list) { corners2 = std::move(list); }
    void clearPath();
    void clearPath2();

    std::shared_ptr<engine::Component> clone() const override;
};

}  // namespace util
