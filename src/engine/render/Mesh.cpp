/*
 * Holds triangle geometry and derives bounds and normals from it. Positions come first:
 * setVertices drops normals and uvs whose count no longer fits and refreshes the bounds, and
 * setTriangles checks its indices against the current vertex count. Normals are not derived
 * automatically, so recalculateNormals follows once both positions and triangles are in place, as
 * grid does.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::setVertices(std::span<const glm::vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    recalculateBounds();
}

void Mesh::setNormals(std::span<const glm::vec3> normals) { normals_.assign(normals.begin(), normals.end()); }

void Mesh::setUv(std::span<const glm::vec2> uv) { uv_.assign(uv.begin(), uv.end()); }

bool Mesh::setTriangles(std::span<const int32_t> triangles) {
    if (triangles.size() % 3 != 0) return false;
    int32_t count = vertexCount();
    // Valid indices run from 0 to count - 1. With no vertices yet, a non-empty list is refused.
    if (std::any_of(triangles.begin(), triangles.end(), [count](int32_t i) { return i < 0 || i >= count; }))
        return false;
    triangles_.assign(triangles.begin(), triangles.end());
    return true;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh lying away from the origin does not get
    // bounds stretched to include it.
    glm::vec3 low = vertices_.front(), high = vertices_.front();
    for (const auto& v : vertices_) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    // Stores centre and half-size: x from -1 to 3 gives centre 1 and extent 2.
    bounds_ = {(low + high) * 0.5f, (high - low) * 0.5f};
}

void Mesh::recalculateNormals() {
    // Starts from zero because the faces below are added up, and sizes the array to one normal per
    // vertex.
    normals_.assign(vertices_.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        int32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Unnormalized: its length is twice the triangle's area, which weights the sum.
        glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += face;
        normals_[b] += face;
        normals_[c] += face;
    }
    for (auto& n : normals_) {
        float length = glm::length(n);
        // The zero test avoids dividing by zero for vertices on no triangle, or whose face normals
        // cancel out.
        n = length > 0 ? n / length : glm::vec3(0, 1, 0);
    }
}

void Mesh::clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    triangles_.clear();
    bounds_ = {};
}

std::shared_ptr<Mesh> Mesh::grid(int32_t cells, float size, std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // Zero or negative counts become one cell, which keeps the divisions by cells below valid.
    cells = std::max(cells, 1);
    int32_t side = cells + 1;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;
    vertices.reserve(static_cast<size_t>(side) * side);
    for (int32_t z = 0; z < side; ++z)
        for (int32_t x = 0; x < side; ++x) {
            // With cells 2 and size 2, u takes 0, 0.5 and 1, which puts x at -1, 0 and 1.
            float u = static_cast<float>(x) / cells, v = static_cast<float>(z) / cells;
            vertices.emplace_back((u - 0.5f) * size, 0.0f, (v - 0.5f) * size);
            uv.emplace_back(u, v);
        }
    std::vector<int32_t> triangles;
    triangles.reserve(static_cast<size_t>(cells) * cells * 6);
    for (int32_t z = 0; z < cells; ++z)
        for (int32_t x = 0; x < cells; ++x) {
            int32_t i = z * side + x;
            // Vertex i + side is the neighbour one row further along z. For cells 2 the first cell
            // gives 0, 3, 1 and 1, 3, 4; this winding makes the cross product in
            // recalculateNormals point to +y.
            triangles.insert(triangles.end(), {i, i + side, i + 1, i + 1, i + side, i + side + 1});
        }
    mesh->setVertices(vertices);
    mesh->setUv(uv);
    mesh->setTriangles(triangles);
    mesh->recalculateNormals();
    return mesh;
}

}  // namespace engine
