/*
 * Runs surfaces in a live scene: sources below a surface are gathered, built into a mesh and made
 * the current one that NavMesh queries use. A build can run at once through buildNavMesh, or on a
 * worker, started by loading or by updateNavMesh. An update passes through two steps:
 * waitForBuilds lets the worker finish, and the next frame installs the mesh and completes the
 * operation. The tests also check that failed builds, switched-off or destroyed surfaces and an
 * engine restart leave the right mesh, or none, in place.
 */
#include <gtest/gtest.h>

#include "NavFixtures.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "support/EngineTest.h"

namespace {

using engine::NavMesh;
using engine::NavMeshHit;
using engine::NavMeshSource;
using engine::NavMeshSurface;

// Keeps the level's objects in members, so that a test can move, change or destroy them after
// level() returns. The floor is a child of the root, and destroying the root takes both.
class NavMeshSurfaceTest : public EngineTest {
protected:
    // A level whose floor is a child placed at `offset`, with a square source of `size`.
    std::shared_ptr<NavMeshSurface> level(float size, glm::vec3 offset, bool buildOnLoad = true) {
        // Built whole before it is activated, as a level's scene is.
        root = engine::GameObject::create("level");
        root->setActive(false);
        auto surface = root->addComponent<NavMeshSurface>();
        // Must be set before activation, which is when a surface with this flag starts its build.
        surface->buildOnLoad = buildOnLoad;
        floor = engine::GameObject::create("floor");
        // With false the floor keeps its local placement under the parent; the root stays at the
        // origin, so the offset is also the floor's world position.
        floor->transform()->setParent(root->transform(), false);
        floor->transform()->setLocalPosition(offset);
        setFloor(size);
        root->setActive(true);
        return surface;
    }
    void setFloor(float size) {
        // Reuses the source if the floor has one, so a later call changes the geometry in place.
        // This alone starts no build, and the current mesh stays until one is asked for.
        auto source = floor->getComponent<NavMeshSource>();
        if (!source) source = floor->addComponent<NavMeshSource>();
        auto geometry = square(size);
        source->vertices = geometry.vertices;
        source->indices = geometry.indices;
    }
    static bool onMesh(glm::vec3 p, float reach = 1) {
        NavMeshHit hit;
        return NavMesh::samplePosition(p, hit, reach, NavMesh::AllAreas);
    }

    std::shared_ptr<engine::GameObject> root, floor;
};

TEST_F(NavMeshSurfaceTest, SourcesBelowTheSurfaceAreBuiltWhereTheyAreInTheWorld) {
    auto surface = level(10, {100, 0, 0}, false);
    EXPECT_FALSE(NavMesh::current());
    std::string error;
    ASSERT_TRUE(surface->buildNavMesh(&error)) << error;
    EXPECT_EQ(NavMesh::current(), surface->data());
    // The floor covers x 100..110 in the world. A build that ignored its transform would answer at
    // x = 5 instead, which the next check rules out.
    EXPECT_TRUE(onMesh({105, 0, 5}));
    EXPECT_FALSE(onMesh({5, 0, 5}));
    // Switched off and on again: the mesh goes and comes back without a rebuild.
    root->setActive(false);
    EXPECT_FALSE(NavMesh::current());
    EXPECT_TRUE(NavMesh::triangulation().empty());
    root->setActive(true);
    EXPECT_EQ(NavMesh::current(), surface->data());
    engine::destroyImmediate(root);
    EXPECT_FALSE(NavMesh::current());
}

TEST_F(NavMeshSurfaceTest, ALevelArrivesWithItsMeshButAnEmptySurfaceStaysQuiet) {
    auto surface = level(10, {0, 0, 0});
    EXPECT_EQ(NavMesh::runningBuilds(), 1u);  // building on a worker: the load did not wait
    EXPECT_TRUE(onMesh({5, 0, 5}));           // the first query does
    EXPECT_EQ(NavMesh::runningBuilds(), 0u);
    // The query has both waited for the worker and installed its mesh, so no frame was needed.
    EXPECT_TRUE(surface->data());
    NavMesh::waitForBuilds();
    frame();  // the build's routine finds it settled and changes nothing
    EXPECT_EQ(NavMesh::current(), surface->data());
    EXPECT_EQ(NavMesh::runningBuilds(), 0u);
    // This surface has no sources below it, which must count as nothing to build and not as an
    // error.
    auto empty = engine::GameObject::create("empty")->addComponent<NavMeshSurface>();
    EXPECT_FALSE(empty->data());
    EXPECT_TRUE(log.texts(engine::LogSeverity::Error).empty());
}

TEST_F(NavMeshSurfaceTest, UpdateRebuildsOnAWorkerAndSwapsTheMeshOnTheMainThread) {
    auto surface = level(10, {0, 0, 0});
    // Asking for the current mesh also waits for a build started by loading, so it is set here
    // without a frame. A build started by updateNavMesh is not waited for: the same call below
    // still returns the old mesh.
    const auto before = NavMesh::current();
    ASSERT_TRUE(before);
    setFloor(30);
    // The geometry is copied during this call, at size 30. The later check at (25, 0, 25) fits
    // that size but neither the old 10 nor the later 5.
    auto operation = surface->updateNavMesh();
    setFloor(5);  // later changes are not part of this build
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(NavMesh::current(), before);
    int calls = 0;
    // Completion is reported from the frame that installs the mesh, so the counter is still 0
    // after waitForBuilds and must be exactly 1 afterwards.
    operation->onCompleted([&](engine::NavMeshBuildOperation& op) {
        ++calls;
        EXPECT_TRUE(op.succeeded());
    });
    NavMesh::waitForBuilds();
    EXPECT_EQ(NavMesh::current(), before);  // only a frame puts it in place
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_NE(NavMesh::current(), before);
    EXPECT_TRUE(onMesh({25, 0, 25}));
    EXPECT_EQ(NavMesh::runningBuilds(), 0u);
}

TEST_F(NavMeshSurfaceTest, AFailedRebuildIsLoggedAndKeepsThePreviousMesh) {
    auto surface = level(10, {0, 0, 0});
    const auto before = NavMesh::current();
    auto source = floor->getComponent<NavMeshSource>();
    for (auto& v : source->vertices) v = glm::vec3(1, 0, 1);  // every triangle collapsed to a point
    // The arrays are still well formed, so the fault is found by the build itself. The operation
    // has its own copy of the geometry, and the index removed next does not change its error.
    auto degenerate = surface->updateNavMesh();
    source->indices.pop_back();  // malformed: refused before any worker starts
    auto malformed = surface->updateNavMesh();
    NavMesh::waitForBuilds();
    frame();
    EXPECT_TRUE(degenerate->isDone());
    EXPECT_EQ(degenerate->error(), "no walkable surface in the source geometry");
    EXPECT_EQ(malformed->error(), "the source on 'floor' has 5 indices, not a multiple of 3");
    EXPECT_EQ(NavMesh::current(), before);
    // Both failures are logged in the order of the calls, although the second was refused without
    // a worker.
    EXPECT_EQ(log.texts(engine::LogSeverity::Error),
              (std::vector<std::string>{
                  "NavMeshSurface 'level': the navigation mesh was not built: no walkable surface in the source geometry",
                  "NavMeshSurface 'level': the navigation mesh was not built: the source on 'floor' has 5 indices, not a "
                  "multiple of 3"}));
}

TEST_F(NavMeshSurfaceTest, ASurfaceDestroyedWhileBuildingStillCompletesButInstallsNothing) {
    auto surface = level(10, {0, 0, 0}, false);
    // Holding the operation lets its outcome be read after the surface is gone. The build itself
    // succeeds, but there is no longer an active surface to make its mesh current.
    auto operation = surface->updateNavMesh();
    engine::destroyImmediate(root);
    NavMesh::waitForBuilds();
    frame();
    EXPECT_TRUE(operation->succeeded());
    EXPECT_FALSE(NavMesh::current());
}

TEST_F(NavMeshSurfaceTest, TheEngineGoingAwayWaitsForARunningBuild) {
    // The floor is larger than in the other tests, which makes it likelier that the worker is
    // still busy when the engine restarts.
    auto surface = level(60, {0, 0, 0}, false);
    surface->updateNavMesh();
    restart();  // cancels and joins the worker; nothing is left running
    EXPECT_EQ(NavMesh::runningBuilds(), 0u);
}

}  // namespace
