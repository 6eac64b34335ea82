/*
 * Checks random map positions, mesh rebuild callbacks, skill gizmos, scale tweens and the clock
 * origin against the running engine. The navigation tests either build a real floor with level()
 * or install a bare triangulation, and then draw points from the one mesh that engine::NavMesh
 * holds for the process. Builds and tweens finish later, so a test has to run waitForBuilds() and
 * frame(), or frames(), before it asserts their results. Errors raised inside callbacks are read
 * back from the fixture's log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <recastnavigation/DetourNavMesh.h>

#include "UtilFixture.h"
#include "engine/core/Destroy.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/tween/Tweens.h"
#include "util/gizmo/DrawGizmosComonent.h"
#include "util/toolbox/CoreUtility.h"
#include "util/tween/SafeTween.h"

namespace {

using util::UtilProxy;

class WorldTest : public UtilTest {};

// Is p inside triangle abc (in the plane y = 0)?
bool insideTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // Gives twice the signed area of triangle o, u, v, so the sign tells on which side of the line
    // o-u the point v lies. With o (0,0), u (10,0) and v (0,10) in x and z it is 100.
    auto cross = [](glm::vec3 o, glm::vec3 u, glm::vec3 v) { return (u.x - o.x) * (v.z - o.z) - (u.z - o.z) * (v.x - o.x); };
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    // A point is outside when the three signs mix, which makes the test independent of the
    // winding. The 1e-4 margin lets a point on an edge pass in spite of float rounding.
    bool negative = d1 < -1e-4f || d2 < -1e-4f || d3 < -1e-4f;
    bool positive = d1 > 1e-4f || d2 > 1e-4f || d3 > 1e-4f;
    return !(negative && positive);
}

// A level with a flat floor of `size` at the origin, its mesh built at once.
std::shared_ptr<engine::NavMeshSurface> level(float size) {
    auto root = engine::GameObject::create("level");
    auto surface = root->addComponent<engine::NavMeshSurface>();
    // Off, so that the test picks the moment of the build and can attach its handlers or check its
    // counters around it.
    surface->buildOnLoad = false;
    auto source = root->addComponent<engine::NavMeshSource>();
    source->vertices = {{0, 0, 0}, {size, 0, 0}, {size, 0, size}, {0, 0, size}};
    // Two triangles share the diagonal 0-2 and wind so that their normals point to +y. For size
    // 10, (10,0,10) x (10,0,0) has y = 100; the reverse order would turn the floor face down.
    source->indices = {0, 2, 1, 0, 3, 2};
    return surface;
}

// An installed mesh whose triangulation is exactly `triangulation` (no polygons to query).
void installTriangulation(engine::NavMeshTriangulation triangulation) {
    dtNavMesh* empty = dtAllocNavMesh();
    dtNavMeshParams params{};
    params.tileWidth = params.tileHeight = 1;
    params.maxTiles = 1;
    params.maxPolys = 1;
    // ASSERT macros return from the enclosing function, which must therefore return void. A
    // failure here leaves this helper but not the test that called it.
    ASSERT_FALSE(dtStatusFailed(empty->init(&params)));
    // The triangulation was taken by value, so moving it here leaves the caller's mesh intact for
    // the checks that follow.
    engine::NavMesh::install(std::make_shared<engine::NavMeshData>(empty, std::move(triangulation)), nullptr);
}

TEST_F(WorldTest, RandomPositionsLieOnTrianglesOfConsecutiveIndicesOfTheBuiltMesh) {
    ASSERT_TRUE(level(10)->buildNavMesh());
    const auto& mesh = engine::NavMesh::triangulation();
    ASSERT_GE(mesh.indices.size(), 6u);
    UtilProxy::seedRandom(7);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p = UtilProxy::get_map_rand_pos();
        bool onAny = false;
        // The start steps by one index, not three, so windows across two neighbouring triangles
        // count as well. With six indices the starts are 0, 1 and 2.
        for (size_t a = 0; a + 3 < mesh.indices.size() && !onAny; ++a)
            onAny = insideTriangle(p, mesh.vertices[mesh.indices[a]], mesh.vertices[mesh.indices[a + 1]],
                                   mesh.vertices[mesh.indices[a + 2]]);
        EXPECT_TRUE(onAny) << p.x << "," << p.z;
        EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.z >= 0 && p.z <= 10) << p.x << "," << p.z;
    }
}

TEST_F(WorldTest, RandomPositionsFollowTheStartThenTwoFractions) {
    // Index positions a, a+1, a+2 from a start in 0..count-4: with six indices the starts
    // 0, 1 and 2 give (0,1,2), (1,2,3) and (2,3,0), all inside the square; the last
    // triangle (3,0,4), out to the far vertex 4, is never taken whole.
    engine::NavMeshTriangulation mesh;
    mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {50, 0, 50}};
    mesh.indices = {0, 1, 2, 3, 0, 4};
    mesh.areas = {0, 0};
    installTriangulation(mesh);
    UtilProxy::seedRandom(11);
    bool lower = false, upper = false;
    for (int i = 0; i < 400; ++i) {
        glm::vec3 p = UtilProxy::get_map_rand_pos();
        ASSERT_TRUE(p.x >= 0 && p.x <= 10 && p.z >= 0 && p.z <= 10) << p.x << "," << p.z;
        // The square's diagonal is x = z. Demanding a distance of 1 from it proves that points
        // fall clearly on both sides, so more than one start was drawn.
        lower = lower || p.x > p.z + 1;
        upper = upper || p.z > p.x + 1;
    }
    EXPECT_TRUE(lower && upper);
    // The point is t2 of the way from P (t1 along AB) to C: so points cluster towards C
    // rather than spreading evenly over the triangle.
    mesh.indices = {0, 1, 3};
    mesh.areas = {0};
    installTriangulation(mesh);  // one triangle: the only start is 0
    int nearC = 0;
    for (int i = 0; i < 1000; ++i) {
        glm::vec3 p = UtilProxy::get_map_rand_pos();
        ASSERT_TRUE(insideTriangle(p, mesh.vertices[0], mesh.vertices[1], mesh.vertices[3]));
        // Vertex 3 is C. From t1 = 0 a point is within 5 of it once t2 exceeds 0.5; from t1 = 1
        // the way is 14.1 long and t2 must exceed about 0.65.
        nearC += glm::length(p - mesh.vertices[3]) < 5 ? 1 : 0;
    }
    EXPECT_GT(nearC, 330);  // about 430 expected; an even spread would put a fifth there
}

TEST_F(WorldTest, WithoutAMeshTheRandomPositionIsTheOriginSaidOnce) {
    engine::NavMesh::clear();
    EXPECT_EQ(UtilProxy::get_map_rand_pos(), glm::vec3(0));
    EXPECT_EQ(UtilProxy::get_map_rand_pos(), glm::vec3(0));
    // The whole list is compared, so a second warning from the second call would fail here.
    EXPECT_EQ(log.texts(engine::LogSeverity::Warning),
              std::vector<std::string>{"get_map_rand_pos: there is no navigation mesh; the origin is returned"});
}

TEST_F(WorldTest, AFailingRebuildHandlerIsLoggedAndTheNextStillRuns) {
    auto surface = level(10);
    auto operation = surface->updateNavMesh();
    int calls = 0;
    operation->onCompleted([](engine::NavMeshBuildOperation&) { throw std::runtime_error("handler broke"); });
    // Registered after the throwing handler, so a count of 1 shows that the exception did not end
    // the round of callbacks.
    operation->onCompleted([&](engine::NavMeshBuildOperation&) { ++calls; });
    engine::NavMesh::waitForBuilds();
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.texts(engine::LogSeverity::Exception), std::vector<std::string>{"handler broke"});
}

TEST_F(WorldTest, NavMeshRebuildCallsBackWhenDone) {
    auto surface = level(10);
    int calls = 0;
    UtilProxy::UpdateNavMesh(surface.get(), [&] { ++calls; });
    // The callback must not run inside UpdateNavMesh itself; it arrives with the frame after the
    // build.
    EXPECT_EQ(calls, 0);
    engine::NavMesh::waitForBuilds();
    frame();
    EXPECT_EQ(calls, 1);
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::samplePosition({1, 3, 1}, hit, 5, engine::NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 1, 1e-3);
    EXPECT_NEAR(hit.position.z, 1, 1e-3);
    EXPECT_THROW(UtilProxy::UpdateNavMesh(nullptr, [] {}), std::invalid_argument);
}

TEST_F(WorldTest, SkillGizmos) {
    auto object = engine::GameObject::create("hero");
    // Three zero radii on an object without the component add nothing, while the same call further
    // down does write zeros into an existing one.
    UtilProxy::addSkillRadius(object.get(), glm::vec3(0), glm::vec3(0), glm::vec3(0));
    EXPECT_EQ(object->getComponent<util::DrawGizmosComonent>(), nullptr);
    UtilProxy::addSkillRadius(object.get(), glm::vec3(1, 0, 0), glm::vec3(0), glm::vec3(0));
    auto gizmo = object->getComponent<util::DrawGizmosComonent>();
    ASSERT_TRUE(gizmo);
    EXPECT_EQ(gizmo->_radius1, glm::vec3(1, 0, 0));
    UtilProxy::addSkillRadius(object.get(), glm::vec3(0), glm::vec3(0), glm::vec3(0));  // existing: updated
    EXPECT_EQ(gizmo->_radius1, glm::vec3(0));
    EXPECT_FALSE(gizmo->corners2);
    UtilProxy::addSkillPath(object.get(), {1, 2, 3}, 2);
    UtilProxy::addSkillPath(object.get(), {4, 5, 6}, 1);
    ASSERT_TRUE(gizmo->corners2);
    EXPECT_EQ(gizmo->corners2->size(), 1u);
    EXPECT_EQ(gizmo->corners->size(), 1u);
    // Path 2 lives in corners2 and path 1 in corners. Clearing one empties its list but keeps the
    // list object, and leaves the other alone.
    UtilProxy::clearSkillPath(object.get(), 2);
    EXPECT_TRUE(gizmo->corners2->empty());
    EXPECT_EQ(gizmo->corners->size(), 1u);
}

TEST_F(WorldTest, SafeScaleTweenSurvivesItsTarget) {
    auto object = engine::GameObject::create("pop");
    int completions = 0;
    auto tween = util::SafeTween::DOScale(object->transform(), 3.0f, 1.0f);
    tween->setEase(engine::Ease::Linear).onComplete([&] { ++completions; });
    frames(2, 0.25);
    // Half of the one second has passed, so linear easing from 1 to 3 stands at 1 + 2 * 0.5 = 2.
    EXPECT_FLOAT_EQ(object->transform()->localScale().y, 2.0f);
    engine::destroy(object);
    frames(4, 0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.texts(engine::LogSeverity::Exception).empty());
    // Already gone before it starts: a tween on nothing that still completes.
    auto late = util::SafeTween::DOScale(object->transform(), glm::vec3(2), 0.25f);
    ASSERT_TRUE(late);
    frames(2, 0.25);
    EXPECT_TRUE(late->isComplete());
}

TEST_F(WorldTest, ClockOriginIsTheFirstReading) {
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    // The clock reads now by reference, so adding to now below moves the time.
    engine::Time::setWallClock([&] { return now; });
    util::CoreUtility::resetOrigin();
    EXPECT_NEAR(util::CoreUtility::GetCurrentTimeDouble(), 0.0, 1e-9);
    now += std::chrono::milliseconds(1500);
    EXPECT_NEAR(util::CoreUtility::GetCurrentTimeDouble(), 1.5, 1e-9);
    EXPECT_FLOAT_EQ(util::CoreUtility::GetCurrentTime(), 1.5f);
}

}  // namespace
