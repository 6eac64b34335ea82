#pragma once
// A level's navigation surface: builds the navigation mesh from the NavMeshSource
// components of its object's subtree (active objects only) and puts it in place while
// enabled. With `buildOnLoad` it starts building on a worker thread the first time it is
// enabled, so a large level loads without a stall, and the first query of the mesh waits for
// that build if it is not in place yet: a level arrives with its mesh. updateNavMesh()
// rebuilds on a worker thread and puts the new mesh in place on the main thread when it is
// done. A failed build is logged and changes nothing: the previous mesh stays.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBuildSettings.h"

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

    NavMeshBuildSettings settings;
    bool buildOnLoad = true;

    // The world-space triangles of the sources below; empty with `error` set when a source
    // is malformed.
    NavMeshTriangulation collectSources(std::string& error) const;

    // Builds on the calling thread and puts the mesh in place (when enabled).
    bool buildNavMesh(std::string* error = nullptr);
    std::shared_ptr<NavMeshBuildOperation> updateNavMesh();

    // This surface's last built mesh (null before the first build; waits for a level's first).
    const std::shared_ptr<const NavMeshData>& data() const;

    std::shared_ptr<Component> clone() const override;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend struct NavMeshBuildOutcome;
    void adopt(std::shared_ptr<const NavMeshData> mesh, uint64_t serial);
    std::shared_ptr<NavMeshBuildOperation> startBuild(NavMeshTriangulation source, std::string refused, bool firstOfLevel);
    std::shared_ptr<const NavMeshData> data_;
    uint64_t builds_ = 0;         // builds started (each numbered by this count)
    uint64_t adoptedSerial_ = 0;  // the number of the build whose mesh is data_
};

}  // namespace engine
