/*
 * Keeps a built Detour mesh together with a query over it and answers nearest-point lookups. The
 * constructor takes over the mesh, sets up the query and counts the polygons once; the destructor
 * frees both. samplePosition turns an area mask into Detour polygon flags, searches a box and then
 * narrows the result to a true distance.
 */
#include "engine/nav/NavMeshData.h"

#include <cmath>
#include <stdexcept>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace engine {
namespace {

// Searches of the nearest-point query visit few nodes; path queries would want more.
constexpr int queryNodes = 2048;

int32_t countPolygons(const dtNavMesh& mesh) {
    int32_t count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

}  // namespace

NavMeshData::NavMeshData(dtNavMesh* mesh, NavMeshTriangulation triangulation)
    : mesh_(mesh), query_(dtAllocNavMeshQuery()), triangulation_(std::move(triangulation)) {
    // The destructor does not run when a constructor throws, so both objects are freed here.
    if (!query_ || dtStatusFailed(query_->init(mesh_, queryNodes))) {
        dtFreeNavMeshQuery(query_);
        dtFreeNavMesh(mesh_);
        throw std::bad_alloc();
    }
    polygons_ = countPolygons(*mesh_);
}

NavMeshData::~NavMeshData() {
    // The query points into the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMeshData::samplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask) const {
    hit = NavMeshHit{};
    // Written as a negation so that NaN is refused; infinity passes and means no limit.
    if (!(maxDistance >= 0) || !std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.z))
        return false;
    // Polygon flags carry one bit per area (see NavMeshBuilder).
    const auto flags = static_cast<unsigned short>(static_cast<uint32_t>(areaMask) & 0xffffu);
    // A mask of -1 selects all 16 areas; one with only bits above 15 selects none.
    if (flags == 0) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(flags);
    filter.setExcludeFlags(0);
    const float extent = std::isfinite(maxDistance) ? maxDistance : 1e30f;
    const float halfExtents[3] = {extent, extent, extent};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&source.x, halfExtents, &filter, &ref, nearest)) || ref == 0) return false;
    const glm::vec3 point(nearest[0], nearest[1], nearest[2]);
    const float distance = glm::length(point - source);
    // The search covers a box, so its corners reach too far: with a limit of 5, a point 4 away in
    // both x and z is 5.66 away.
    if (distance > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit = {point, distance, static_cast<int32_t>(poly->getArea()) - 1, true};
    return true;
}

}  // namespace engine
