#pragma once
// One navigation-mesh build on a worker thread. The thread owns the source and settings
// while it runs; the main thread polls done() and then takes the result. Nothing else is
// shared.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshBuildJob {
public:
    NavMeshBuildJob(NavMeshTriangulation source, NavMeshBuildSettings settings);
    ~NavMeshBuildJob();  // cancels and waits
    NavMeshBuildJob(const NavMeshBuildJob&) = delete;
    NavMeshBuildJob& operator=(const NavMeshBuildJob&) = delete;

    bool done() const { return done_.load(std::memory_order_acquire); }
    // After done(): the mesh, or null and the error.
    std::shared_ptr<NavMeshData> result() const { return mesh_; }
    const std::string& error() const { return error_; }

    void cancel() { cancel_.store(true, std::memory_order_relaxed); }
    void wait();

private:
    NavMeshTriangulation source_;
    NavMeshBuildSettings settings_;
    std::shared_ptr<NavMeshData> mesh_;
    std::string error_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace engine
