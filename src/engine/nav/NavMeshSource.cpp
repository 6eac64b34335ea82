/*
 * Holds one object's triangles and hands them on in world space. The setters refuse bad input
 * without touching the old values, but only problem() compares indices with vertices, so it must
 * come back empty before appendWorldTriangles is called.
 */
#include "engine/nav/NavMeshSource.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"

namespace engine {

bool NavMeshSource::setVertices(const std::vector<float>& xyz) {
    if (xyz.size() % 3 != 0) return false;
    std::vector<glm::vec3> list(xyz.size() / 3);
    for (size_t i = 0; i < list.size(); ++i) list[i] = {xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]};
    vertices = std::move(list);
    return true;
}

// Builds a separate list first, so a bad value halfway leaves the old indices in place. NaN fails
// the range test.
bool NavMeshSource::setIndices(const std::vector<float>& values) {
    std::vector<int32_t> list;
    list.reserve(values.size());
    for (float v : values) {
        // Exact in a float up to 2^24.
        if (!(v >= 0 && v < 16777216.0f) || std::floor(v) != v) return false;
        list.push_back(static_cast<int32_t>(v));
    }
    indices = std::move(list);
    return true;
}

// Checked at 64 bits, before the narrowing could turn a large value into a valid one.
bool NavMeshSource::setArea(int64_t value) {
    if (value < 0 || value > NavMeshTriangulation::maxArea) return false;
    area = static_cast<int32_t>(value);
    return true;
}

std::string NavMeshSource::problem() const {
    if (indices.size() % 3 != 0) return fmt::format("has {} indices, not a multiple of 3", indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertices.size())
            return fmt::format("has index {} ({}) out of range for {} vertices", i, indices[i], vertices.size());
    return {};
}

void NavMeshSource::appendWorldTriangles(NavMeshTriangulation& out) const {
    auto owner = gameObject();
    const glm::mat4 world = owner ? owner->transform()->localToWorldMatrix() : glm::mat4(1.0f);
    // Indices count from this source's first vertex, so they are shifted past those already in
    // out: with 100 there, index 2 becomes 102.
    const auto base = static_cast<int64_t>(out.vertices.size());
    for (const glm::vec3& v : vertices) out.vertices.emplace_back(world * glm::vec4(v, 1.0f));
    for (int32_t index : indices) out.indices.push_back(static_cast<int32_t>(base + index));
    // One area per triangle, so 6 indices add 2 entries.
    out.areas.insert(out.areas.end(), indices.size() / 3, area);
}

// Copies field by field; a new field has to be added here or clones lose it.
std::shared_ptr<Component> NavMeshSource::clone() const {
    auto copy = std::make_shared<NavMeshSource>();
    copy->vertices = vertices;
    copy->indices = indices;
    copy->area = area;
    return copy;
}

}  // namespace engine
