#include <gtest/gtest.h>

#include <stdexcept>

#include "UtilFixture.h"
#include "engine/core/Destroy.h"
#include "engine/nav/NavMesh.h"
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
    auto cross = [](glm::vec3 o, glm::vec3 u, glm::vec3 v) { return (u.x - o.x) * (v.z - o.z) - (u.z - o.z) * (v.x - o.x); };
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool negative = d1 < -1e-4f || d2 < -1e-4f || d3 < -1e-4f;
    bool positive = d1 > 1e-4f || d2 > 1e-4f || d3 > 1e-4f;
    return !(negative && positive);
}

TEST_F(WorldTest, RandomPositionsLieOnTrianglesOfConsecutiveIndices) {
    engine::NavMeshTriangulation mesh;
    mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(engine::NavMesh::setTriangulation(mesh));
    UtilProxy::seedRandom(7);
    for (int i = 0; i < 200; ++i) {
        glm::vec3 p = UtilProxy::get_map_rand_pos();
        bool onAny = false;
        // Starts 0, 1 and 2 take indices (0,1,2), (1,2,0) and (2,0,2).
        for (int a = 0; a <= 2; ++a)
            onAny = onAny || insideTriangle(p, mesh.vertices[mesh.indices[a]], mesh.vertices[mesh.indices[a + 1]],
                                            mesh.vertices[mesh.indices[a + 2]]);
        EXPECT_TRUE(onAny) << p.x << "," << p.z;
    }
    // One triangle: the only start is 0. No triangle: the origin.
    mesh.indices = {1, 2, 3};
    ASSERT_TRUE(engine::NavMesh::setTriangulation(mesh));
    glm::vec3 p = UtilProxy::get_map_rand_pos();
    EXPECT_TRUE(insideTriangle(p, mesh.vertices[1], mesh.vertices[2], mesh.vertices[3]));
    engine::NavMesh::clear();
    EXPECT_EQ(UtilProxy::get_map_rand_pos(), glm::vec3(0));
}

TEST_F(WorldTest, AFailingRebuildHandlerIsLoggedAndTheNextStillRuns) {
    auto object = engine::GameObject::create("level");
    auto surface = object->addComponent<engine::NavMeshSurface>();
    auto operation = surface->updateNavMesh();
    int calls = 0;
    operation->onCompleted([](engine::NavMeshBuildOperation&) { throw std::runtime_error("handler broke"); });
    operation->onCompleted([&](engine::NavMeshBuildOperation&) { ++calls; });
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.texts(engine::LogSeverity::Exception), std::vector<std::string>{"handler broke"});
}

TEST_F(WorldTest, NavMeshRebuildCallsBackWhenDone) {
    auto object = engine::GameObject::create("level");
    auto surface = object->addComponent<engine::NavMeshSurface>();
    engine::NavMeshTriangulation mesh;
    mesh.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}};
    mesh.indices = {0, 1, 2};
    surface->setSourceMesh(mesh);
    int calls = 0;
    UtilProxy::UpdateNavMesh(surface.get(), [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);
    engine::NavMeshHit hit;
    ASSERT_TRUE(engine::NavMesh::samplePosition({1, 3, 1}, hit, 5, engine::NavMesh::AllAreas));
    EXPECT_EQ(hit.position, glm::vec3(1, 0, 1));
    EXPECT_FALSE(engine::NavMesh::samplePosition({1, 3, 1}, hit, 2, engine::NavMesh::AllAreas));
    mesh.indices = {0, 1, 9};
    std::string error;
    EXPECT_FALSE(engine::NavMesh::setTriangulation(mesh, &error));
    EXPECT_EQ(error, "navigation mesh: index out of range");
}

TEST_F(WorldTest, SkillGizmos) {
    auto object = engine::GameObject::create("hero");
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
    engine::Time::setWallClock([&] { return now; });
    util::CoreUtility::resetOrigin();
    EXPECT_NEAR(util::CoreUtility::GetCurrentTimeDouble(), 0.0, 1e-9);
    now += std::chrono::milliseconds(1500);
    EXPECT_NEAR(util::CoreUtility::GetCurrentTimeDouble(), 1.5, 1e-9);
    EXPECT_FLOAT_EQ(util::CoreUtility::GetCurrentTime(), 1.5f);
}

}  // namespace
