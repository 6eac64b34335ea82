/*
 * Runs one mesh build on its own thread and publishes the outcome through done_.
 */
#include "engine/nav/NavMeshBuildJob.h"

#include <exception>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

NavMeshBuildJob::NavMeshBuildJob(NavMeshTriangulation source, NavMeshBuildSettings settings)
    : source_(std::move(source)), settings_(settings) {
    thread_ = std::thread([this] {
        try {
            mesh_ = NavMeshBuilder::build(source_, settings_, error_, &cancel_);
        } catch (const std::exception& e) {
            // Keeps the rule that a failure by exception leaves a null mesh beside its error.
            mesh_.reset();
            error_ = e.what();
        }
        source_ = {};
        // Must come last: the release store pairs with the acquire in done(), so a reader that
        // sees true also sees mesh_ and error_.
        done_.store(true, std::memory_order_release);
    });
}

NavMeshBuildJob::~NavMeshBuildJob() {
    cancel();
    wait();
}

void NavMeshBuildJob::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace engine
