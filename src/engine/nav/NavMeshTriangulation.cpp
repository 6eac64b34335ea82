/*
 * Validates the source geometry for a navigation mesh and returns a message for the first problem
 * found, or an empty string when every check passes.
 */
#include "engine/nav/NavMeshTriangulation.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

std::string checkNavMeshSource(const NavMeshTriangulation& mesh) {
    // Runs first because triangleCount() rounds down: 7 indices would pass for 2 triangles in the
    // area check below.
    if (mesh.indices.size() % 3 != 0)
        return fmt::format("the index count {} is not a multiple of 3", mesh.indices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const glm::vec3& v = mesh.vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return fmt::format("vertex {} is not a finite position", i);
    }
    for (size_t i = 0; i < mesh.indices.size(); ++i)
        if (mesh.indices[i] < 0 || static_cast<size_t>(mesh.indices[i]) >= mesh.vertices.size())
            return fmt::format("index {} ({}) is out of range for {} vertices", i, mesh.indices[i], mesh.vertices.size());
    if (mesh.areas.size() != mesh.triangleCount())
        return fmt::format("{} areas for {} triangles", mesh.areas.size(), mesh.triangleCount());
    for (int32_t area : mesh.areas)
        if (area < 0 || area > NavMeshTriangulation::maxArea) return fmt::format("area {} is outside 0..15", area);
    // A mesh with no data at all also ends here.
    return {};
}

}  // namespace engine
