#include "engine/nav/NavMeshSource.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

bool NavMeshSource::setVertices(const std::vector<float>& xyz) {
    if (xyz.size() % 3 != 0) return false;
    std::vector<glm::vec3> list(xyz.size() / 3);
    for (size_t i = 0; i < list.size(); ++i) list[i] = {xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]};
    vertices = std::move(list);
    return true;
}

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

bool NavMeshSource::setArea(int64_t value) {
    if (value < 0 || value > NavMeshTriangulation::maxArea) return false;
    area = static_cast<int32_t>(value);
    return true;
}

void NavMeshSource::appendWorldTriangles(NavMeshTriangulation& out) const {
    auto owner = gameObject();
    const glm::mat4 world = owner ? owner->transform()->localToWorldMatrix() : glm::mat4(1.0f);
    const auto base = static_cast<int64_t>(out.vertices.size());
    for (const glm::vec3& v : vertices) out.vertices.emplace_back(world * glm::vec4(v, 1.0f));
    // An index out of this source's range stays out of range, so the build refuses it.
    for (int32_t index : indices)
        out.indices.push_back(index >= 0 && static_cast<size_t>(index) < vertices.size() ? static_cast<int32_t>(base + index)
                                                                                      : -1);
    out.areas.insert(out.areas.end(), indices.size() / 3, area);
}

std::shared_ptr<Component> NavMeshSource::clone() const {
    auto copy = std::make_shared<NavMeshSource>();
    copy->vertices = vertices;
    copy->indices = indices;
    copy->area = area;
    return copy;
}

}  // namespace engine
