#include "engine/nav/NavMeshSurface.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/time/Routines.h"

namespace engine {
namespace {

void runHandler(const std::function<void(NavMeshBuildOperation&)>& handler, NavMeshBuildOperation& operation) {
    Log::guarded([&] { handler(operation); }, "unknown exception in a navigation-mesh build handler");
}

std::string surfaceName(const NavMeshSurface& surface) {
    auto owner = surface.gameObject();
    return owner ? owner->name() : std::string("?");
}

void logFailure(const std::string& name, const std::string& error) {
    Log::error(fmt::format("NavMeshSurface '{}': the navigation mesh was not built: {}", name, error));
}

}  // namespace

// One build's outcome, settled once: by its routine when the worker is done, or earlier by a
// query that waits for a level's first build.
struct NavMeshBuildOutcome {
    std::shared_ptr<NavMeshBuildJob> job;  // none: the sources were refused
    std::string error;
    std::weak_ptr<Object> surface;
    std::string name;
    uint64_t serial = 0;  // the surface's number of this build
    bool settled = false;

    void settle() {
        if (settled) return;
        settled = true;
        if (job) {
            job->wait();
            NavMesh::finishBuild(job);
            error = job->error();
            if (auto mesh = job->result()) {
                auto owner = surface.lock();
                if (owner && !owner->isDestroyed()) static_cast<NavMeshSurface&>(*owner).adopt(std::move(mesh), serial);
            }
        }
        if (!error.empty()) logFailure(name, error);
    }
};

namespace {

// Without a job the build fails in the next frame, so callers always hear of the outcome
// the same way.
Routine awaitBuild(std::shared_ptr<NavMeshBuildOutcome> outcome, std::shared_ptr<NavMeshBuildOperation> operation,
                   std::function<void(NavMeshBuildOperation&, std::string)> finish) {
    // A build is answered in a later frame, never inside the call that started it, even
    // when its worker is done before the routine first looks.
    co_await nextFrame();
    if (const NavMeshBuildJob* running = outcome->job.get()) {
        // The condition captures only a plain pointer (the outcome keeps the job): GCC 12
        // destroys non-trivial captures of a lambda temporary in a co_await twice.
        const NavMeshBuildOutcome* watched = outcome.get();
        co_await until([running, watched] { return watched->settled || running->done(); });
    }
    outcome->settle();
    finish(*operation, outcome->error);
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

NavMeshTriangulation NavMeshSurface::collectSources(std::string& error) const {
    NavMeshTriangulation out;
    error.clear();
    auto owner = gameObject();
    if (!owner) return out;
    for (const auto& source : owner->getComponentsInChildren<NavMeshSource>()) {
        if (std::string problem = source->problem(); !problem.empty()) {
            auto at = source->gameObject();
            error = fmt::format("the source on '{}' {}", at ? at->name() : "?", problem);
            return {};
        }
        source->appendWorldTriangles(out);
    }
    return out;
}

const std::shared_ptr<const NavMeshData>& NavMeshSurface::data() const {
    NavMesh::settlePendingBuilds();
    return data_;
}

void NavMeshSurface::adopt(std::shared_ptr<const NavMeshData> mesh, uint64_t serial) {
    // Builds may finish out of order: a mesh from older sources never replaces a newer one.
    if (serial < adoptedSerial_) return;
    adoptedSerial_ = serial;
    data_ = std::move(mesh);
    if (isActiveAndEnabled()) NavMesh::install(data_, this);
}

bool NavMeshSurface::buildNavMesh(std::string* error) {
    std::string why;
    NavMeshTriangulation source = collectSources(why);
    std::shared_ptr<NavMeshData> mesh;
    if (why.empty()) mesh = NavMeshBuilder::build(source, settings, why);
    if (!mesh) {
        logFailure(surfaceName(*this), why);
        if (error) *error = why;
        return false;
    }
    adopt(std::move(mesh), ++builds_);
    return true;
}

std::shared_ptr<NavMeshBuildOperation> NavMeshSurface::updateNavMesh() {
    std::string refused;
    NavMeshTriangulation source = collectSources(refused);
    return startBuild(std::move(source), std::move(refused), false);
}

std::shared_ptr<NavMeshBuildOperation> NavMeshSurface::startBuild(NavMeshTriangulation source, std::string refused,
                                                                   bool firstOfLevel) {
    auto operation = std::make_shared<NavMeshBuildOperation>();
    auto outcome = std::make_shared<NavMeshBuildOutcome>();
    outcome->error = std::move(refused);
    if (outcome->error.empty()) outcome->job = NavMesh::startBuild(std::move(source), settings);
    outcome->surface = weak_from_this();
    outcome->name = surfaceName(*this);
    outcome->serial = ++builds_;
    // A level's mesh is there for the first query, which waits for it if it must; later
    // rebuilds leave the old mesh in place until their routine swaps it.
    if (firstOfLevel) NavMesh::addPendingBuild([outcome] { outcome->settle(); });
    Routines::start(awaitBuild(outcome, operation,
                               [](NavMeshBuildOperation& op, std::string error) { op.finish(std::move(error)); }));
    return operation;
}

void NavMeshSurface::onEnable() {
    if (data_) {
        NavMesh::install(data_, this);
        return;
    }
    if (!buildOnLoad || builds_ > 0) return;
    // A surface with no sources yet is filled by the scripts, who then rebuild it.
    std::string refused;
    NavMeshTriangulation source = collectSources(refused);
    if (source.empty() && refused.empty()) return;
    startBuild(std::move(source), std::move(refused), true);
}

void NavMeshSurface::onDisable() { NavMesh::removeOwnedBy(this); }

void NavMeshSurface::onDestroy() { NavMesh::removeOwnedBy(this); }

std::shared_ptr<Component> NavMeshSurface::clone() const {
    auto copy = std::make_shared<NavMeshSurface>();
    copy->settings = settings;
    copy->buildOnLoad = buildOnLoad;
    copy->data_ = data_;
    return copy;
}

}  // namespace engine
