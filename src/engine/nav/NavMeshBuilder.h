#pragma once
// Builds a navigation mesh from source triangles with Recast (voxels, regions, polygons,
// detail meshes, tile by tile) and Detour (the tiled mesh and its query). Pure: touches
// no engine state, so it runs on a worker thread.
#include <atomic>
#include <memory>
#include <string>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshBuilder {
public:
    // The built mesh, or null with `error` saying why: bad settings or source geometry,
    // nothing walkable in it, a level too large for the voxel size, or `cancel` set
    // (checked between tiles).
    static std::shared_ptr<NavMeshData> build(const NavMeshTriangulation& source, const NavMeshBuildSettings& settings,
                                              std::string& error, const std::atomic<bool>* cancel = nullptr);
};

}  // namespace engine
