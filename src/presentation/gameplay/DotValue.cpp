/*
 * Compares an object's current transform and name with stored copies, and hands a changed value to
 * a callback. SetInfo takes the starting copies, so it has to run before the change checks, which
 * would otherwise compare with the field defaults.
 */
#include "presentation/gameplay/DotValue.h"

#include "engine/core/GameObject.h"

namespace presentation {
namespace {

// The engine's vector equality: equal within a squared distance of 1e-10.
bool same(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    // Differences below about 0.00001 are not stored either, so slow drift adds up against the old
    // value until it is reported.
    return glm::dot(d, d) < 1e-10f;
}

void report(glm::vec3& stored, const glm::vec3& now, const std::function<void(const glm::vec3&)>& callback) {
    if (same(stored, now)) return;
    // While the callback runs, the stored field still holds the previous value.
    if (callback) callback(now);
    stored = now;
}

}  // namespace

void DotValue::SetInfo() {
    pos = transform()->position();
    rot = transform()->eulerAngles();
    scale = transform()->localScale();
    Name = gameObject()->name();
}

void DotValue::PosChange() { report(pos, transform()->position(), onPosChanage); }
void DotValue::RotChagne() { report(rot, transform()->eulerAngles(), onRotChange); }
void DotValue::ScaleChange() { report(scale, transform()->localScale(), onScaleChange); }

void DotValue::NameChange() {
    const std::string& now = gameObject()->name();
    if (now == Name) return;
    if (onNameChange) onNameChange(now);
    Name = now;
}

}  // namespace presentation
