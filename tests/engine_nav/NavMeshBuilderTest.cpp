/*
 * Builds navigation meshes straight from triangle lists, without a scene, and checks the resulting
 * surface through its triangulation and through position queries. A build returns a mesh, or
 * nothing together with a reason in the error string. The tests cover erosion by the agent radius,
 * area masks, refused geometry and settings, joining of tiles and cancellation. Positions taken
 * from the mesh are compared loosely because the surface is made from voxels, while error texts
 * must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavFixtures.h"
#include "engine/nav/NavMeshBuilder.h"

namespace {

using engine::NavMeshBuilder;
using engine::NavMeshBuildSettings;
using engine::NavMeshHit;
using engine::NavMeshTriangulation;

// The source spans 0..10, and with default settings its border is expected to move inwards by
// about 0.5. The limits 0.3 and 9.7 leave 0.2 of slack, a little more than one default voxel.
TEST(NavMeshBuilder, AFlatSquareGivesItsSurfaceShrunkByTheAgentRadius) {
    std::string error;
    auto mesh = NavMeshBuilder::build(square(10), NavMeshBuildSettings{}, error);
    ASSERT_TRUE(mesh) << error;
    const auto& tri = mesh->triangulation();
    ASSERT_GE(tri.indices.size(), 6u);
    EXPECT_EQ(tri.indices.size() % 3, 0u);
    EXPECT_EQ(tri.areas.size(), tri.triangleCount());
    for (const glm::vec3& v : tri.vertices) {
        EXPECT_NEAR(v.y, 0.0f, 0.2f);
        EXPECT_GE(v.x, 0.3f);
        EXPECT_LE(v.x, 9.7f);
        EXPECT_GE(v.z, 0.3f);
        EXPECT_LE(v.z, 9.7f);
    }
    for (int32_t area : tri.areas) EXPECT_EQ(area, 0);

    NavMeshHit hit;
    // The query starts 3 above the floor, so the reach of 5 suffices and the distance comes out
    // near 3, while x and z stay as asked.
    ASSERT_TRUE(mesh->samplePosition({5, 3, 5}, hit, 5, -1));
    EXPECT_NEAR(hit.position.x, 5, 1e-3);
    EXPECT_NEAR(hit.position.z, 5, 1e-3);
    EXPECT_NEAR(hit.position.y, 0, 0.2);
    EXPECT_NEAR(hit.distance, 3, 0.2);
    // Beside the square: the nearest point is on its eroded edge, within reach or not.
    ASSERT_TRUE(mesh->samplePosition({-2, 0, 5}, hit, 4, -1));
    EXPECT_NEAR(hit.position.x, 0.5f, 0.2f);
    // The eroded edge near x = 0.5 is about 2.5 away from x = -2, so a reach of 4 finds it and a
    // reach of 1 does not. The failed query must also clear the flag left in hit by the successful
    // one.
    EXPECT_FALSE(mesh->samplePosition({-2, 0, 5}, hit, 1, -1));
    EXPECT_FALSE(hit.hit);
    // A negative reach and a position that is not finite must count as misses, even over the mesh.
    EXPECT_FALSE(mesh->samplePosition({5, 0, 5}, hit, -1, -1));
    EXPECT_FALSE(mesh->samplePosition({NAN, 0, 5}, hit, 5, -1));
}

TEST(NavMeshBuilder, APointAgentKeepsTheWholeSurface) {
    NavMeshBuildSettings point;
    point.agentRadius = 0;
    std::string error;
    auto mesh = NavMeshBuilder::build(square(10), point, error);
    ASSERT_TRUE(mesh) << error;
    // The limits start at the opposite ends so that the first vertex replaces them. With no radius
    // to erode by, the surface should reach both borders of the source.
    float lo = 10, hi = 0;
    for (const glm::vec3& v : mesh->triangulation().vertices) lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    EXPECT_NEAR(lo, 0, 0.2f);
    EXPECT_NEAR(hi, 10, 0.2f);
}

TEST(NavMeshBuilder, TheAreaMaskSelectsPolygonsByTheirArea) {
    NavMeshTriangulation source = square(10);
    // Area 3 answers to bit 3 of a query mask. The three squares lie 10 apart, so a query over one
    // with a reach of 3 cannot touch another.
    addSquare(source, {20, 0, 0}, 10, 3);
    addSquare(source, {40, 0, 0}, 10, engine::NavMeshTriangulation::notWalkable);
    std::string error;
    auto mesh = NavMeshBuilder::build(source, NavMeshBuildSettings{}, error);
    ASSERT_TRUE(mesh) << error;
    NavMeshHit hit;
    ASSERT_TRUE(mesh->samplePosition({25, 1, 5}, hit, 3, 1 << 3));
    EXPECT_EQ(hit.area, 3);
    EXPECT_NEAR(hit.position.x, 25, 1e-3);
    EXPECT_FALSE(mesh->samplePosition({25, 1, 5}, hit, 3, 1 << 0));
    // The area 0 square ends near x = 9.5, about 15.5 from the query point: out of reach at 3,
    // found at 100. The nearer area 3 square is skipped because its bit is not set.
    ASSERT_TRUE(mesh->samplePosition({25, 1, 5}, hit, 100, 1 << 0));  // the walkable square instead
    EXPECT_EQ(hit.area, 0);
    EXPECT_LT(hit.position.x, 10);
    // An empty mask selects no area, even right over a polygon.
    EXPECT_FALSE(mesh->samplePosition({25, 1, 5}, hit, 3, 0));
    // "Not Walkable" carves nothing: no polygon lies over it.
    EXPECT_FALSE(mesh->samplePosition({45, 0, 5}, hit, 3, -1));
    // The area 3 square ends at x = 30 and the not walkable one starts at 40, so a vertex past 31
    // would belong to the latter.
    for (const glm::vec3& v : mesh->triangulation().vertices) EXPECT_LT(v.x, 31);
}

TEST(NavMeshBuilder, BadOrEmptySourcesAreRefusedWithTheReason) {
    // Gives the mesh one area for each whole triangle, so that the index fault is reported and not
    // a wrong area count. Four indices get 4 / 3 = 1 area.
    auto withIndices = [](std::vector<int32_t> indices) {
        NavMeshTriangulation m = square(10);
        m.indices = std::move(indices);
        m.areas.assign(m.indices.size() / 3, 0);
        return m;
    };
    NavMeshTriangulation nan = square(10);
    nan.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    // Areas run 0..15, so 16 is the first value past the end.
    NavMeshTriangulation badArea = square(10, {}, 16);
    NavMeshTriangulation line;  // zero-area triangles only
    // The three points lie on one line, so the triangles are well formed but cover no ground. This
    // passes the input checks and fails later for want of a surface.
    line.vertices = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    line.indices = {0, 1, 2, 2, 1, 0};
    line.areas = {0, 0};
    NavMeshTriangulation wall;  // vertical: steeper than any agent walks
    wall.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    wall.indices = {0, 1, 2, 0, 2, 3};
    wall.areas = {0, 0};
    // A side of 0.2 is less than the erosion takes off, so nothing remains.
    NavMeshTriangulation crumbs = square(0.2f);  // smaller than the agent
    NavMeshTriangulation fewAreas = square(10);
    fewAreas.areas.pop_back();

    // The messages give positions in the arrays: "index 2 (9)" is the third entry of the index
    // list, which holds the value 9. The last three cases have valid arrays and share one message,
    // as they fail for lack of walkable ground.
    const struct {
        const char* name;
        NavMeshTriangulation source;
        std::string error;
    } cases[] = {
        {"empty", {}, "there is no source geometry"},
        {"index count", withIndices({0, 1, 2, 0}), "the index count 4 is not a multiple of 3"},
        {"index range", withIndices({0, 1, 9}), "index 2 (9) is out of range for 4 vertices"},
        {"negative index", withIndices({0, -1, 2}), "index 1 (-1) is out of range for 4 vertices"},
        {"not finite", nan, "vertex 2 is not a finite position"},
        {"area", badArea, "area 16 is outside 0..15"},
        {"areas", fewAreas, "1 areas for 2 triangles"},
        {"degenerate", line, "no walkable surface in the source geometry"},
        {"wall", wall, "no walkable surface in the source geometry"},
        {"too small", crumbs, "no walkable surface in the source geometry"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMeshBuilder::build(c.source, NavMeshBuildSettings{}, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

// Each case changes the named fields and leaves the rest at their defaults. In the last one both
// values are allowed by themselves, but a tile is then 16 * 0.001 = 0.016 units wide, so the
// 10-unit square needs over 600 tiles a side, and 626 * 626 = 391876 is far above the limit.
TEST(NavMeshBuilder, SettingsOutsideTheirRangeAreRefused) {
    const struct {
        NavMeshBuildSettings settings;
        std::string error;
    } cases[] = {
        {{.agentRadius = -1}, "the agent radius must not be negative"},
        {{.agentHeight = NAN}, "the agent height must be positive"},
        {{.agentClimb = -1}, "the agent climb must not be negative"},
        {{.agentSlope = 91}, "the agent slope must lie in 0..90 degrees"},
        {{.voxelSize = -0.1f}, "the voxel size must not be negative"},
        {{.tileSize = 8}, "the tile size must lie in 16..1024 voxels"},
        {{.voxelSize = 0.001f, .tileSize = 16}, "the level needs 626x626 tiles, more than 16384: make the voxel or tile size larger"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(NavMeshBuilder::build(square(10), c.settings, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(NavMeshBuilder, ALevelOfManyTilesIsJoinedAcrossTileEdges) {
    NavMeshBuildSettings settings;
    settings.tileSize = 32;  // about 5.3 units: a 30-unit square spans 6x6 tiles
    std::string error;
    auto mesh = NavMeshBuilder::build(square(30), settings, error);
    ASSERT_TRUE(mesh) << error;
    // Six by six tiles give at least 36 polygons, as a polygon does not cross a tile edge.
    EXPECT_GE(mesh->polygonCount(), 36);
    NavMeshHit hit;
    // The points 5.33 and 10.66 lie at the first two tile edges. A gap there would push the
    // nearest position sideways and break the 1e-3 limit on x.
    for (float x : {1.0f, 5.33f, 10.66f, 15.0f, 29.0f}) {
        ASSERT_TRUE(mesh->samplePosition({x, 0.5f, 15}, hit, 1, -1)) << x;
        EXPECT_NEAR(hit.position.x, x, 1e-3) << x;
    }
}

TEST(NavMeshBuilder, ASetCancelFlagStopsTheBuild) {
    // The flag is set before the build begins, so the result does not depend on timing.
    std::atomic<bool> cancel{true};
    std::string error;
    EXPECT_FALSE(NavMeshBuilder::build(square(10), NavMeshBuildSettings{}, error, &cancel));
    EXPECT_EQ(error, "the build was cancelled");
}

}  // namespace
