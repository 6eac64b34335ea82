/*
 * Keeps three radii and two independent point lists for a scene object. Adding a point creates its
 * list on demand.
 */
#include "util/gizmo/DrawGizmosComonent.h"

namespace util {

void DrawGizmosComonent::update(const glm::vec3& radius1, const glm::vec3& radius2, const glm::vec3& radius3) {
    _radius1 = radius1;
    _radius2 = radius2;
    _radius3 = radius3;
}

void DrawGizmosComonent::addPath(const glm::vec3& c) {
    if (!corners) corners.emplace();
    corners->push_back(c);
}

void DrawGizmosComonent::addPath2(const glm::vec3& c) {
    if (!corners2) corners2.emplace();
    corners2->push_back(c);
}

// Leaves an empty list, not none; a path never started stays none.
void DrawGizmosComonent::clearPath() {
    if (corners) corners->clear();
}

void DrawGizmosComonent::clearPath2() {
    if (corners2) corners2->clear();
}

// The lists are copied by value, so clone and original then change separately. A new field must be
// added here too.
std::shared_ptr<engine::Component> DrawGizmosComonent::clone() const {
    auto copy = std::make_shared<DrawGizmosComonent>();
    copy->_radius1 = _radius1;
    copy->_radius2 = _radius2;
    copy->_radius3 = _radius3;
    copy->corners = corners;
    copy->corners2 = corners2;
    copy->followDir = followDir;
    copy->drawDirection = drawDirection;
    copy->drawLineWidth = drawLineWidth;
    return copy;
}

}  // namespace util
