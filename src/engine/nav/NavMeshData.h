#pragma once
// One built navigation mesh: Detour's tiles and a query over them, and the mesh's own
// triangulation, extracted once when it is built. Made on any thread, then used on the
// main thread only (the query keeps its search state between calls).
#include <cstdint>
#include <memory>

#include "engine/nav/NavMeshTriangulation.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

struct NavMeshHit {
    glm::vec3 position{0.0f};
    float distance = 0;
    int32_t area = 0;
    bool hit = false;
};

class NavMeshData {
public:
    // Takes ownership of `mesh`; std::bad_alloc when no query can be set up over it.
    NavMeshData(dtNavMesh* mesh, NavMeshTriangulation triangulation);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    const NavMeshTriangulation& triangulation() const { return triangulation_; }
    int32_t polygonCount() const { return polygons_; }

    // The nearest point of the mesh within maxDistance of `source`, on polygons whose area
    // bit is set in areaMask (Detour's nearest-polygon query).
    bool samplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask) const;

    // Detour's own objects, for measuring against.
    const dtNavMesh& detourMesh() const { return *mesh_; }
    dtNavMeshQuery& detourQuery() const { return *query_; }

private:
    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    NavMeshTriangulation triangulation_;
    int32_t polygons_ = 0;
};

}  // namespace engine
