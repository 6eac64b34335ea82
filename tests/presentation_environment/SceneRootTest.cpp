// The scene root's pool, authored records and checks; the shader helpers and batching.
#include "presentation_environment/EnvironmentTest.h"

#include "engine/bundle/ComponentTypes.h"
#include "engine/core/Destroy.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/rig/VirtualCamera.h"
#include "host/scene/SceneManager.h"
#include "presentation/environment/EnvironmentComponentTypes.h"
#include "presentation/environment/ShaderUnScaleTime.h"
#include "presentation/environment/StaticBatch.h"

namespace {

// Tests the scene root, the unscaled shader clock and static batching. Three of the root's tests
// start from the level that buildLevel() makes. The authored-data test builds a detached hierarchy
// of its own, writes its properties as text paths through the registered component type and then
// resolves the references itself. The constructor registers the environment types first, because
// apply() looks a type up by name. The last test needs no level and drives the engine clock by
// hand.
class SceneRootTest : public EnvironmentTest {
protected:
    SceneRootTest() { environment::registerEnvironmentComponentTypes(); }
    // The lookup result is used at once, so `type` must already be registered. A refused property
    // fails the test under its own name but does not stop it, so one run shows each refusal.
    void apply(engine::Component& component, const char* type, const char* name, engine::PropertyValue value) {
        EXPECT_EQ(engine::ComponentTypes::find(type)->apply(component, name, value), engine::PropertyApply::Applied)
            << name;
    }
};

TEST_F(SceneRootTest, ThePoolIsMadeOnceHiddenUnderTheRoot) {
    buildLevel();
    auto pool = root->GetObjectPool();
    EXPECT_EQ(pool->parent(), rootObject->transform());
    EXPECT_FALSE(pool->gameObject()->activeSelf());
    auto parked = engine::GameObject::create("parked");
    root->AddObjectToPool(parked);
    auto another = engine::GameObject::create("another");
    root->AddObjectToPool(another);
    EXPECT_EQ(parked->transform()->parent(), pool.get());
    EXPECT_EQ(another->transform()->parent(), pool.get());
    // The object was never switched off itself: it is inactive in the hierarchy because the pool
    // above it is.
    EXPECT_FALSE(parked->activeInHierarchy());
    // The pool is one of the six children. A second pool under the root, made by the second
    // AddObjectToPool() call, would give seven.
    EXPECT_EQ(rootObject->transform()->childCount(), 6) << "one pool";
}

TEST_F(SceneRootTest, AuthoredRecordsAndReferencesResolveWhenTheRootAwakes) {
    auto object = engine::GameObject::createDetached("Level");
    // This local root hides the fixture's member of the same name, which the test leaves alone.
    auto root = object->addComponent<environment::SceneRoot>();
    auto camera = engine::GameObject::createDetached("Camera-1");
    camera->transform()->setParent(object->transform());
    camera->addComponent<engine::VirtualCamera>();
    auto centre = engine::GameObject::createDetached("Center-1");
    centre->transform()->setParent(object->transform());
    auto levelCamera = engine::GameObject::createDetached("LevelCamera");
    levelCamera->transform()->setParent(object->transform());
    levelCamera->addComponent<engine::Camera>();

    // References are written as object names and become pointers only in resolveReferences(), so
    // the checks on them come after that call.
    apply(*root, "SceneRoot", "mainCamera", std::string("LevelCamera"));
    apply(*root, "SceneRoot", "cameraLimit.0.camera", std::string("Camera-1"));
    apply(*root, "SceneRoot", "cameraLimit.0.center", std::string("Center-1"));
    // The one numeric limit written. The values checked further down, 30, 5, 40 and -1, are what a
    // record holds when nothing sets them.
    apply(*root, "SceneRoot", "cameraLimit.0.maxDis", 90.0);
    apply(*root, "SceneRoot", "alphaGOs.0.go", std::string("Center-1"));
    // The number in a path names a record and is not its final position: range.1 is written
    // without a range.0, and the list ends with one element, read as range[0].
    apply(*root, "SceneRoot", "alphaGOs.0.range.1.alphaType", int64_t{3});
    apply(*root, "SceneRoot", "alphaGOs.0.range.1.camera_id", int64_t{7});
    apply(*root, "SceneRoot", "fileItem.0.file", std::string("island.vox"));
    apply(*root, "SceneRoot", "file", std::string("level.vox"));
    // A known property given the wrong kind of value has its own result, apart from the other
    // refusals. The refused writes add no record either, as the list still has one entry below.
    EXPECT_EQ(engine::ComponentTypes::find("SceneRoot")->apply(*root, "cameraLimit.0.cameraMove", int64_t{9}),
              engine::PropertyApply::WrongType);
    EXPECT_NE(engine::ComponentTypes::find("SceneRoot")->apply(*root, "cameraLimit.x.camera", std::string("a")),
              engine::PropertyApply::Applied);

    root->resolveReferences();
    ASSERT_EQ(root->cameraLimit.size(), 1u);
    const auto& limit = *root->cameraLimit[0];
    EXPECT_EQ(limit.camera, camera->getComponent<engine::VirtualCamera>());
    EXPECT_EQ(limit.center.get(), centre->transform());
    EXPECT_EQ(limit.maxRotX, 30);
    EXPECT_EQ(limit.minRotX, 5);
    EXPECT_EQ(limit.minDis, 40);
    EXPECT_EQ(limit.maxDis, 90);
    EXPECT_EQ(limit.minRotY, -1);
    EXPECT_EQ(root->cameraLimitCount(), 1);
    ASSERT_EQ(root->alphaGOs.size(), 1u);
    EXPECT_EQ(root->alphaGOs[0]->go, centre);
    ASSERT_EQ(root->alphaGOs[0]->range.size(), 1u);
    EXPECT_EQ(root->alphaGOs[0]->range[0]->AlphaTypeValue(), 3);
    EXPECT_EQ(root->alphaGOs[0]->range[0]->camera_id, 7u);
    EXPECT_EQ(root->fileItem.at(0).file, "island.vox");
    EXPECT_EQ(root->file, "level.vox");
    EXPECT_EQ(root->levelCamera(), levelCamera->getComponent<engine::Camera>());
}

TEST_F(SceneRootTest, LeftoverNodesAreReportedAndADestroyedRootLeavesItsScene) {
    buildLevel();
    // One leftover entry in nodes is enough for the report, which must appear once in the frame
    // that follows.
    root->nodes.push_back(childObject(rootObject, "GroupNode"));
    frame();
    EXPECT_EQ(log.count("正式地图需删除nodes节点"), 1);

    auto scene = std::make_shared<host::Scene>("Assets/Levels/Level.scene");
    scene->Root = root;
    // The link is set in both directions: the root needs its scene to be able to clear scene->Root
    // when it goes.
    root->setScene(scene);
    engine::destroyImmediate(rootObject);
    EXPECT_EQ(scene->Root, nullptr);
}

TEST_F(SceneRootTest, ResetLightWeatherFindsTheNamedObjects) {
    buildLevel();
    // Neither object is placed under the root, so the search has to reach beyond the root's own
    // children.
    auto sun = engine::GameObject::create("Directional Light")->addComponent<engine::Light>();
    auto weather = engine::GameObject::create("Weather");
    root->resetLight_Weather();
    EXPECT_EQ(root->main_light, sun);
    EXPECT_EQ(root->weather_camera_root.get(), weather->transform());
}

TEST_F(SceneRootTest, ShaderTimeIsUnscaledAndBatchingCombinesOnEnable) {
    engine::GameObject::create("clock")->addComponent<environment::ShaderUnScaleTime>();
    // With a scale of 0 the scaled clock stands still, so the values below can only come from the
    // unscaled one.
    engine::Time::setTimeScale(0);
    frame(0.5);
    frame(0.25);
    // The delta is that of the last frame alone, 0.25, while the time adds up: 0.5 + 0.25 = 0.75,
    // hence the bound of 0.7 below.
    EXPECT_FLOAT_EQ(*engine::Shader::globalFloat("_UnScaledDeltaTime"), 0.25f);
    EXPECT_NEAR(*engine::Shader::globalFloat("_UnScaledTime"), engine::Time::unscaledTime(), 1e-6);
    EXPECT_GT(*engine::Shader::globalFloat("_UnScaledTime"), 0.7f);

    auto batch = engine::GameObject::create("batch");
    auto part = childObject(batch, "part");
    auto renderer = part->addComponent<engine::MeshRenderer>();
    part->addComponent<engine::MeshFilter>()->sharedMesh = engine::Mesh::grid(1, 1);
    // Added last on purpose: combining happens inside this call, with no frame after it, so the
    // child and its renderer and mesh must already be there.
    batch->addComponent<environment::StaticBatch>();
    EXPECT_TRUE(renderer->isPartOfStaticBatch);
}

}  // namespace
