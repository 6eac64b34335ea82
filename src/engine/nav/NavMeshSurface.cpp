#include "engine/nav/NavMeshSurface.h"

#include "engine/time/Routines.h"

namespace engine {
namespace {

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
    if (done_) handler(*this);
    else handlers_.push_back(std::move(handler));
}

void NavMeshBuildOperation::finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
    auto handlers = std::move(handlers_);
    for (auto& handler : handlers) handler(*this);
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
