#pragma once
// Mesh data of a level that its navigation mesh is built from: triangles in the object's
// local space, all of one area. Content places it on the level's walkable objects; the
// surface above them collects it when it builds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavMeshTriangulation.h"

namespace engine {

class NavMeshSource final : public Component {
public:
    static constexpr const char* kTypeName = "NavMeshSource";
    const char* typeName() const override { return kTypeName; }

    std::vector<glm::vec3> vertices;
    std::vector<int32_t> indices;
    int32_t area = 0;

    // From flat lists: x, y, z per vertex; whole, non-negative indices. False (nothing set)
    // for a length that is not a multiple of 3 or an index that is not a whole number.
    bool setVertices(const std::vector<float>& xyz);
    bool setIndices(const std::vector<float>& values);
    // 0..15; false otherwise.
    bool setArea(int64_t value);

    // What keeps the triangles from being built, worded after "the source on 'X' " (empty
    // when nothing): an index count that is not a multiple of 3, an index out of range.
    std::string problem() const;
    // Adds this source's triangles, placed in the world, to `out` (when problem() is empty).
    void appendWorldTriangles(NavMeshTriangulation& out) const;

    std::shared_ptr<Component> clone() const override;
};

}  // namespace engine
