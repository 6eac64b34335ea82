#include "engine/nav/NavMeshSurface.h"

#include "engine/log/Log.h"
#include "engine/time/Routines.h"

namespace engine {
namespace {

void runHandler(const std::function<void(NavMeshBuildOperation&)>& handler, NavMeshBuildOperation& operation) {
    Log::guarded([&] { handler(operation); }, "unknown exception in a navigation-mesh build handler");
}

Routine rebuildNextFrame(NavMeshTriangulation mesh, std::shared_ptr<NavMeshBuildOperation> operation,
                         std::function<void(std::shared_ptr<NavMeshBuildOperation>, std::string)> finish) {
    co_await nextFrame();
    std::string error;
    NavMesh::setTriangulation(std::move(mesh), &error);
    finish(operation, error);
}

}  // namespace

void NavMeshBuildOperation::onCompleted(std::function<void(NavMeshBuildOperation&)> handler) {
    if (!handler) return;
    if (done_) runHandler(handler, *this);
    else handlers_.push_back(std::move(handler));
}

void NavMeshBuildOperation::finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
    auto handlers = std::move(handlers_);
    for (auto& handler : handlers) runHandler(handler, *this);
}

bool NavMeshSurface::buildNavMesh(std::string* error) { return NavMesh::setTriangulation(source_, error); }

std::shared_ptr<NavMeshBuildOperation> NavMeshSurface::updateNavMesh() {
    auto operation = std::make_shared<NavMeshBuildOperation>();
    Routines::start(rebuildNextFrame(source_, operation, [](std::shared_ptr<NavMeshBuildOperation> op, std::string error) {
        op->finish(std::move(error));
    }));
    return operation;
}

}  // namespace engine
