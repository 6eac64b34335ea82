#pragma once
// A triangle mesh: vertex positions, normals, uvs and three indices per triangle, with
// bounds recomputed on demand. Meshes are assets shared by mesh filters and colliders;
// setting vertices keeps the arrays' storage, so a mesh animated every frame allocates
// nothing once its size is stable.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/bundle/Asset.h"

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
};

class Mesh : public Asset {
public:
    explicit Mesh(std::string name = "") : Asset(std::move(name)) {}
    const char* typeName() const override { return "Mesh"; }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    // Replaces the positions; normals and uvs keep their values while the count is unchanged.
    void setVertices(std::span<const glm::vec3> vertices);
    const std::vector<glm::vec3>& normals() const { return normals_; }
    void setNormals(std::span<const glm::vec3> normals);
    const std::vector<glm::vec2>& uv() const { return uv_; }
    void setUv(std::span<const glm::vec2> uv);
    const std::vector<int32_t>& triangles() const { return triangles_; }
    // False (mesh unchanged) when the count is not a multiple of 3 or an index is out of range.
    bool setTriangles(std::span<const int32_t> triangles);
    int32_t vertexCount() const { return static_cast<int32_t>(vertices_.size()); }

    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();
    // Area-weighted vertex normals of the triangles; vertices on no triangle point up.
    void recalculateNormals();
    void clear();

    // A flat grid of (cells + 1)^2 vertices on the xz plane, centred on the origin.
    static std::shared_ptr<Mesh> grid(int32_t cells, float size, std::string name = "Grid");

private:
    void releaseContent() override { clear(); }

    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> uv_;
    std::vector<int32_t> triangles_;
    Bounds bounds_;
};

}  // namespace engine
