#pragma once
// A component that owns the source geometry of the navigation mesh and rebuilds the mesh
// from it. updateNavMesh() rebuilds asynchronously: the new mesh is in place, and the
// operation done, in the next frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshBuildOperation {
public:
    bool isDone() const { return done_; }
    bool succeeded() const { return done_ && error_.empty(); }
    const std::string& error() const { return error_; }
    // Called once on completion, guarded (Log::guarded); a handler added after completion
    // is called at once.
    void onCompleted(std::function<void(NavMeshBuildOperation&)> handler);

private:
    friend class NavMeshSurface;
    void finish(std::string error);
    bool done_ = false;
    std::string error_;
    std::vector<std::function<void(NavMeshBuildOperation&)>> handlers_;
};

class NavMeshSurface final : public Behaviour {
public:
    static constexpr const char* kTypeName = "NavMeshSurface";
    const char* typeName() const override { return kTypeName; }

    // The geometry the mesh is built from (the current mesh data).
    const NavMeshTriangulation& sourceMesh() const { return source_; }
    void setSourceMesh(NavMeshTriangulation mesh) { source_ = std::move(mesh); }

    // Builds the mesh at once (the editor's bake).
    bool buildNavMesh(std::string* error = nullptr);
    std::shared_ptr<NavMeshBuildOperation> updateNavMesh();

private:
    NavMeshTriangulation source_;
};

}  // namespace engine
