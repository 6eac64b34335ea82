#pragma once
// The world's navigation mesh: the one built mesh in place (a surface's), its
// triangulation, nearest-point sampling, and the worker threads that build meshes. Main
// thread only, except what NavMeshBuildJob says.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/nav/NavMeshBuildJob.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMesh {
public:
    static constexpr int32_t AllAreas = -1;

    // The queries below first settle the pending builds (addPendingBuild), waiting for them.

    // The mesh in place; null when there is none.
    static const std::shared_ptr<const NavMeshData>& current();
    // Its triangulation, made once when it was built (empty without a mesh). The reference
    // stays valid until the mesh is replaced.
    static const NavMeshTriangulation& triangulation();
    // Increases whenever the mesh in place changes.
    static uint64_t generation();

    // Puts `mesh` in place for `owner` (the surface it belongs to); null removes it.
    static void install(std::shared_ptr<const NavMeshData> mesh, const void* owner);
    // Removes the mesh if `owner` put it in place.
    static void removeOwnedBy(const void* owner);
    static void clear();

    static bool samplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask);

    // Starts building on a worker thread of its own. The engine's owner waits for running
    // builds (cancelled between tiles) when it goes.
    static std::shared_ptr<NavMeshBuildJob> startBuild(NavMeshTriangulation source, NavMeshBuildSettings settings);
    // Forgets a job whose result has been taken (joins its finished thread).
    static void finishBuild(const std::shared_ptr<NavMeshBuildJob>& job);
    static size_t runningBuilds();
    // A build whose mesh must be in place before the next query (a level's first): `settle`
    // waits for it and puts it in place. Settled by the next query, or dropped unsettled
    // when the engine goes.
    static void addPendingBuild(std::function<void()> settle);
    static void settlePendingBuilds();
    // Blocks until every running build's worker is done (tests, benchmarks, shutdown).
    static void waitForBuilds();
};

}  // namespace engine
