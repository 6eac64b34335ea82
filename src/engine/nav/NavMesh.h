#pragma once
// A minimal navigation mesh: one triangulated walkable surface for the whole world, made
// of triangles with an area number each (0 "Walkable" by default). Enough for sampling
// points on it and for the host's random-position helper; there is no path finding.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// Vertex positions and three indices per triangle; `areas` holds one area per triangle.
struct NavMeshTriangulation {
    std::vector<glm::vec3> vertices;
    std::vector<int32_t> indices;
    std::vector<int32_t> areas;
};

struct NavMeshHit {
    glm::vec3 position{0.0f};
    float distance = 0;
    int32_t area = 0;
    bool hit = false;
};

class NavMesh {
public:
    static constexpr int32_t AllAreas = -1;

    // The current mesh as the engine reports it (a copy).
    static NavMeshTriangulation calculateTriangulation();
    // Replaces the mesh. Refused (false, mesh unchanged, `error` says why) when an index is
    // out of range, the index count is not a multiple of three, or `areas` is neither empty
    // (all 0) nor one per triangle, or an area is outside 0..31.
    static bool setTriangulation(NavMeshTriangulation mesh, std::string* error = nullptr);
    static void clear();

    // The nearest point of the mesh within maxDistance of `source`, on triangles whose area
    // bit is set in areaMask.
    static bool samplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask);
};

// The nearest point of triangle abc to p.
glm::vec3 closestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace engine
