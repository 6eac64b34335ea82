/*
 * Appends squares lying in the xz plane to a triangulation, so that one mesh can hold several,
 * each with its own area.
 */
#pragma once
// Source geometry for navigation-mesh tests: flat squares made of two triangles.
#include "engine/nav/NavMeshTriangulation.h"

inline void addSquare(engine::NavMeshTriangulation& mesh, glm::vec3 corner, float size, int32_t area = 0) {
    const auto base = static_cast<int32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {corner, corner + glm::vec3(size, 0, 0), corner + glm::vec3(size, 0, size),
                                               corner + glm::vec3(0, 0, size)});
    // Both triangles are wound so that their normals point to +y; indices start at base, which is
    // 4 for a second square.
    mesh.indices.insert(mesh.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    mesh.areas.insert(mesh.areas.end(), {area, area});
}

inline engine::NavMeshTriangulation square(float size, glm::vec3 corner = glm::vec3(0.0f), int32_t area = 0) {
    engine::NavMeshTriangulation mesh;
    addSquare(mesh, corner, size, area);
    return mesh;
}
