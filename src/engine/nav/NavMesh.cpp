#include "engine/nav/NavMesh.h"

#include <cmath>
#include <limits>

#include "engine/EngineParts.h"

namespace engine {
namespace {

struct MeshState {
    NavMeshTriangulation mesh;
};

constinit Owned<MeshState> owned{"the navigation mesh", "engine::EngineRuntime"};
MeshState& state() { return owned.current(); }

}  // namespace

OwnedPart parts::navMesh() { return owned.create(); }

NavMeshTriangulation NavMesh::calculateTriangulation() { return state().mesh; }

bool NavMesh::setTriangulation(NavMeshTriangulation mesh, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (mesh.indices.size() % 3 != 0) return fail("navigation mesh: index count is not a multiple of 3");
    for (int32_t index : mesh.indices)
        if (index < 0 || static_cast<size_t>(index) >= mesh.vertices.size())
            return fail("navigation mesh: index out of range");
    const size_t triangles = mesh.indices.size() / 3;
    if (mesh.areas.empty()) mesh.areas.assign(triangles, 0);
    if (mesh.areas.size() != triangles) return fail("navigation mesh: one area per triangle expected");
    for (int32_t area : mesh.areas)
        if (area < 0 || area > 31) return fail("navigation mesh: area outside 0..31");
    state().mesh = std::move(mesh);
    return true;
}

void NavMesh::clear() { state().mesh = {}; }

bool NavMesh::samplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
    const auto& mesh = state().mesh;
    hit = NavMeshHit{};
    float best = std::numeric_limits<float>::infinity();
    for (size_t t = 0; t * 3 + 2 < mesh.indices.size(); ++t) {
        const int32_t area = mesh.areas[t];
        if ((static_cast<uint32_t>(areaMask) & (1u << area)) == 0) continue;
        glm::vec3 point = closestPointOnTriangle(source, mesh.vertices[mesh.indices[t * 3]],
                                                 mesh.vertices[mesh.indices[t * 3 + 1]], mesh.vertices[mesh.indices[t * 3 + 2]]);
        float distance = glm::length(point - source);
        if (distance <= maxDistance && distance < best) {
            best = distance;
            hit = {point, distance, area, true};
        }
    }
    return hit.hit;
}

glm::vec3 closestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // Voronoi regions of the triangle (vertices, edges, face).
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (std::abs(denom) < 1e-12f) return a;  // degenerate triangle
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

}  // namespace engine
