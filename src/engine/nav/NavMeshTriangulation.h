#pragma once
// Triangles with an area each: the source geometry a navigation mesh is built from, and
// the built mesh's own triangulation. Areas are 0..15; 0 is "Walkable", 1 "Not Walkable"
// (its source triangles carve nothing and are left out of the mesh).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct NavMeshTriangulation {
    static constexpr int32_t maxArea = 15;
    static constexpr int32_t notWalkable = 1;

    std::vector<glm::vec3> vertices;
    std::vector<int32_t> indices;  // three per triangle
    std::vector<int32_t> areas;    // one per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
};

// Why `mesh` cannot be built from (empty when it can): index count, index range, finite
// positions, one area per triangle in 0..15.
std::string checkNavMeshSource(const NavMeshTriangulation& mesh);

}  // namespace engine
