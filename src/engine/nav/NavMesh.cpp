/*
 * Keeps the mesh in place, its owner, the build jobs and the callbacks of pending builds in one
 * engine-owned state. Queries go through settled(), which runs those callbacks first, so they see
 * the finished mesh. Changes to the mesh pass through install(), which also raises the generation.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <vector>

#include "engine/EngineParts.h"

namespace engine {
namespace {

struct MeshState {
    std::shared_ptr<const NavMeshData> mesh;
    const void* owner = nullptr;
    uint64_t generation = 0;
    std::vector<std::function<void()>> pending;
    // Declared last: destroyed (cancelled and joined) first.
    std::vector<std::shared_ptr<NavMeshBuildJob>> builds;

    // A routine may still hold a job: stop every worker now, not when the routines go.
    ~MeshState() {
        // All jobs are cancelled before the first wait, so they wind down together rather than one
        // after another.
        for (auto& job : builds) job->cancel();
        for (auto& job : builds) job->wait();
    }
};

constinit Owned<MeshState> owned{"the navigation mesh", "engine::EngineRuntime"};
MeshState& state() { return owned.current(); }

// The state, once every pending build is in place.
MeshState& settled() {
    auto& s = state();
    while (!s.pending.empty()) {
        // The list is moved out before running, so a callback that queries the mesh does not run
        // the same callbacks again. The loop picks up builds added meanwhile.
        auto pending = std::move(s.pending);
        s.pending.clear();
        for (auto& settle : pending) settle();
    }
    return s;
}

const NavMeshTriangulation& noTriangles() {
    static const NavMeshTriangulation empty;
    return empty;
}

}  // namespace

OwnedPart parts::navMesh() { return owned.create(); }

const std::shared_ptr<const NavMeshData>& NavMesh::current() { return settled().mesh; }

const NavMeshTriangulation& NavMesh::triangulation() {
    const auto& mesh = settled().mesh;
    return mesh ? mesh->triangulation() : noTriangles();
}

// Does not settle, unlike current(): a pending build counts only once it is installed.
uint64_t NavMesh::generation() { return state().generation; }

void NavMesh::install(std::shared_ptr<const NavMeshData> mesh, const void* owner) {
    auto& s = state();
    s.mesh = std::move(mesh);
    // Without a mesh there is no owner, so a later removeOwnedBy() finds nothing to remove.
    s.owner = s.mesh ? owner : nullptr;
    ++s.generation;
}

void NavMesh::removeOwnedBy(const void* owner) {
    // A null owner matches nothing, so a mesh installed without an owner stays. A surface whose
    // mesh was already replaced cannot remove its successor.
    if (owner && state().owner == owner) install(nullptr, nullptr);
}

void NavMesh::clear() { install(nullptr, nullptr); }

bool NavMesh::samplePosition(const glm::vec3& source, NavMeshHit& hit, float maxDistance, int32_t areaMask) {
    const auto& mesh = settled().mesh;
    if (!mesh) {
        hit = NavMeshHit{};
        return false;
    }
    return mesh->samplePosition(source, hit, maxDistance, areaMask);
}

std::shared_ptr<NavMeshBuildJob> NavMesh::startBuild(NavMeshTriangulation source, NavMeshBuildSettings settings) {
    auto job = std::make_shared<NavMeshBuildJob>(std::move(source), settings);
    // The shared reference keeps the job alive, and its thread joinable, even if the caller drops
    // its own.
    state().builds.push_back(job);
    return job;
}

void NavMesh::finishBuild(const std::shared_ptr<NavMeshBuildJob>& job) {
    auto& builds = state().builds;
    builds.erase(std::remove(builds.begin(), builds.end(), job), builds.end());
    // Blocks if the worker is still running; null is accepted.
    if (job) job->wait();
}

// Counts jobs until finishBuild() takes them off the list, even when their worker is done.
size_t NavMesh::runningBuilds() { return state().builds.size(); }

void NavMesh::addPendingBuild(std::function<void()> settle) { state().pending.push_back(std::move(settle)); }

void NavMesh::settlePendingBuilds() { settled(); }

void NavMesh::waitForBuilds() {
    for (auto& job : state().builds) job->wait();
}

}  // namespace engine
