// The host's scene records: binding levels to their scene root, the level camera handed to
// the host camera, names, activation and fall-back, the switch notification and the
// scene-object registry.
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scenes.h"
#include "host/scene/SceneManager.h"
#include "host/scene/SceneRuntime.h"
#include "support/EngineTest.h"

using host::Scene;
using host::SceneManager;

namespace {

// Lets a test decide which camera a level offers; a null camera stands for a level whose camera
// was not assigned.
class TestRoot : public host::SceneRootBase {
public:
    std::shared_ptr<engine::Camera> camera;
    std::shared_ptr<engine::Camera> levelCamera() override { return camera; }
};

// Builds the start scene and the launcher tree (main camera, uiModel and its camera) before
// calling Initialize, because Initialize takes its cameras and UI model from that tree. Each test
// therefore begins with one tracked scene, Start.
class SceneManagerTest : public EngineTest {
protected:
    SceneManagerTest() {
        runtimes.add<host::SceneRuntime>();
        engine::Application::setPlaying(true);
        start = engine::Scenes::createScene("Start", "Assets/Scenes/Start.scene");
        // New objects go into the active scene, so the launcher tree ends up in Start, which
        // Initialize then records as the persistent scene.
        engine::Scenes::setActiveScene(start);
        launcher = engine::GameObject::create("Launcher");
        auto cameraObject = engine::GameObject::create("Main Camera");
        cameraObject->transform()->setParent(launcher->transform());
        mainCamera = cameraObject->addComponent<engine::Camera>();
        auto uiModel = engine::GameObject::create("uiModel");
        uiModel->transform()->setParent(launcher->transform());
        auto uiCamera = engine::GameObject::create("UIModelCamera");
        uiCamera->transform()->setParent(uiModel->transform());
        // Kept by the fixture so that a test can check that the manager hands out this very
        // texture.
        uiTarget = std::make_shared<engine::RenderTexture>(512, 512, 24);
        uiCamera->addComponent<engine::Camera>()->targetTexture = uiTarget;
        SceneManager::Initialize(launcher->transform());
    }

    // A level whose roots are named `roots`; the one at `rootIndex` carries the scene root
    // with a level camera (none when `withCamera` is false).
    engine::Scene level(const std::string& name, std::vector<std::string> roots, int rootIndex,
                        bool withCamera = true) {
        engine::Scene scene = engine::Scenes::createScene(name, "Assets/Levels/" + name + ".scene");
        // The new scene is active only while its objects are created. The old one is restored
        // afterwards, so that a later change of the active scene comes from SceneManager and not
        // from this helper.
        engine::Scene before = engine::Scenes::activeScene();
        engine::Scenes::setActiveScene(scene);
        for (int i = 0; i < static_cast<int>(roots.size()); ++i) {
            auto object = engine::GameObject::create(roots[i]);
            // Other roots stay plain objects; with a rootIndex of -1 no index matches and the
            // level has no scene root at all.
            if (i != rootIndex) continue;
            auto root = object->addComponent<TestRoot>();
            if (!withCamera) continue;
            auto camera = engine::GameObject::create("LevelCamera");
            camera->transform()->setParent(object->transform());
            root->camera = camera->addComponent<engine::Camera>();
            // These settings are the ones the host camera must have taken over after the level is
            // added.
            root->camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
            root->camera->transparencySortMode = engine::TransparencySortMode::Orthographic;
            root->camera->rect = {0, 0.1f, 1, 0.8f};
        }
        engine::Scenes::setActiveScene(before);
        return scene;
    }

    engine::Scene start;
    std::shared_ptr<engine::GameObject> launcher;
    std::shared_ptr<engine::Camera> mainCamera;
    std::shared_ptr<engine::RenderTexture> uiTarget;
};

TEST_F(SceneManagerTest, StartUpBindsTheStartSceneCamerasAndUiModel) {
    auto persist = SceneManager::PersistScene();
    ASSERT_TRUE(persist);
    EXPECT_EQ(persist, SceneManager::CurrentScene());
    EXPECT_EQ(persist->name, "Start");
    EXPECT_EQ(persist->state, Scene::State::Loaded);
    // Loaded and valid are separate things: the start scene is loaded, but without a scene root it
    // does not count as valid.
    EXPECT_FALSE(persist->IsValid()) << "the start scene carries no scene root";
    EXPECT_EQ(SceneManager::MainCamera(), mainCamera);
    EXPECT_EQ(SceneManager::_uiModel()->gameObject()->name(), "uiModel");
    EXPECT_EQ(SceneManager::_uiRender(), uiTarget);
    SceneManager::Initialize(launcher->transform());
    EXPECT_EQ(SceneManager::SceneList().size(), 1u) << "a second call changes nothing";
}

TEST_F(SceneManagerTest, ALevelGivesItsCameraSettingsToTheHostCamera) {
    // Set beforehand so that the null check below shows that making the level active clears the
    // probes.
    engine::RenderSettings::setLightProbes(std::make_shared<engine::LightProbes>());
    SceneManager::addScene("Assets/Levels/Forest.scene", level("Forest", {"Root"}, 0));
    // The record takes its name from the file in the path, and the lookup ignores case.
    auto forest = SceneManager::GetByName("forest");
    ASSERT_TRUE(forest);
    EXPECT_EQ(forest->name, "Forest");
    EXPECT_EQ(SceneManager::MainScene(), forest);
    EXPECT_EQ(SceneManager::CurrentScene(), forest);
    EXPECT_EQ(engine::Scenes::activeScene(), forest->scene);
    // The link runs both ways: the record holds its root, and the root leads back to the record.
    EXPECT_EQ(forest->Root->scene(), forest);
    EXPECT_EQ(engine::RenderSettings::lightProbes(), nullptr);
    EXPECT_EQ(mainCamera->backgroundColor, engine::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(mainCamera->transparencySortMode, engine::TransparencySortMode::Orthographic);
    EXPECT_EQ(mainCamera->rect, (engine::ScreenRect{0, 0.1f, 1, 0.8f}));
    // The settings are copied first and the level's camera is only marked for destruction, so it
    // can still be found until the frame ends.
    EXPECT_TRUE(engine::GameObject::find("LevelCamera")) << "destroyed at the end of the frame";
    frame();
    EXPECT_FALSE(engine::GameObject::find("LevelCamera"));
    EXPECT_TRUE(forest->IsValid());

    // Folder, extension and engine scene all differ, but the file name is Forest again. The list
    // stays at two, Start and Forest, and the record keeps its first engine scene.
    SceneManager::addScene("Other/Forest.level", level("Forest2", {"Root"}, 0));
    EXPECT_EQ(SceneManager::SceneList().size(), 2u) << "the same file name is tracked once";
    EXPECT_EQ(SceneManager::GetByName("Forest")->scene, forest->scene);
}

TEST_F(SceneManagerTest, RootsAreCheckedAndAMissingCameraIsReported) {
    SceneManager::addScene("Assets/Levels/Town.scene", level("Town", {"First", "Root", "Third"}, 1));
    // The general message appears once for the scene, followed by one line for each discarded
    // root. First and Third go although the scene root sits between them.
    EXPECT_EQ(log.count("The scene can only have one root node(SceneRoot), others will be destroyed."), 1);
    EXPECT_EQ(log.count("Discard root gameObject : First"), 1);
    EXPECT_EQ(log.count("Discard root gameObject : Third"), 1);
    EXPECT_EQ(SceneManager::GetByName("Town")->Root->gameObject()->name(), "Root");

    SceneManager::addScene("Assets/Levels/Bare.scene", level("Bare", {"Root"}, 0, false));
    // The missing camera is only logged; the level still becomes the main scene.
    EXPECT_EQ(log.count("当前地图mainCamera未拖到SceneRoot中"), 1);
    EXPECT_EQ(SceneManager::MainScene()->name, "Bare") << "bound anyway";

    // This level has no scene root: it is tracked and can be looked up, but the current scene
    // stays as it was.
    SceneManager::addScene("Assets/Levels/Plain.scene", level("Plain", {"Ground"}, -1));
    auto plain = SceneManager::GetByName("Plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Root);
    EXPECT_EQ(SceneManager::CurrentScene()->name, "Bare") << "a level without a root is not made active";
}

TEST_F(SceneManagerTest, RemovingFallsBackToTheLastValidScene) {
    SceneManager::addScene("Assets/Levels/A.scene", level("A", {"Root"}, 0));
    SceneManager::addScene("Assets/Levels/B.scene", level("B", {"Root"}, 0));
    // A is still tracked and valid, so it becomes current again.
    SceneManager::removeScene("B");
    EXPECT_EQ(SceneManager::CurrentScene()->name, "A");
    SceneManager::removeScene("A");
    // Only Start is left in the list, and it is not valid, so the current scene still points at
    // A's record although A is no longer tracked.
    EXPECT_EQ(SceneManager::CurrentScene()->name, "A") << "the start scene is not valid: nothing changes";
    EXPECT_EQ(SceneManager::SceneList().size(), 1u);
    // An unknown name is ignored, and the list keeps its single entry.
    SceneManager::removeScene("Missing");
    EXPECT_EQ(SceneManager::SceneList().size(), 1u);
}

TEST_F(SceneManagerTest, SwitchedReportsTrackedScenesAndClearsProbes) {
    // Never passed to addScene, so the manager has no record to report for it.
    engine::Scene untracked = level("Loose", {"Root"}, 0);
    engine::Scene cave = level("Cave", {"Root"}, 0);
    std::vector<std::pair<std::string, std::string>> switches;
    SceneManager::Switched().subscribe([&](std::shared_ptr<Scene> before, std::shared_ptr<Scene> after) {
        // A null record, meaning a scene that is not tracked, is written as "-".
        switches.emplace_back(before ? before->name : "-", after ? after->name : "-");
    });
    SceneManager::addScene("Assets/Levels/Cave.scene", cave);
    // Set after Cave became active, so that the null check below concerns the switch to the
    // untracked scene alone.
    engine::RenderSettings::setLightProbes(std::make_shared<engine::LightProbes>());
    engine::Scenes::setActiveScene(untracked);
    EXPECT_EQ(engine::RenderSettings::lightProbes(), nullptr);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_EQ(switches[0], (std::pair<std::string, std::string>{"Start", "Cave"}));
    EXPECT_EQ(switches[1], (std::pair<std::string, std::string>{"Cave", "-"}));
    // The main scene is still Cave although an untracked scene is active, so this call brings Cave
    // back.
    SceneManager::SetActiveMainScene();
    EXPECT_EQ(engine::Scenes::activeScene().name(), "Cave");
}

// Live objects are scene objects with an update of their own, and are kept in the live list as
// well as in the general one.
struct Probe : host::LiveObject {
    engine::Transform* Graph() const override { return nullptr; }
    bool IsAlive() const override { return true; }
    void OnUpdating() override {}
};
// Appears only in the general list, never in the live one.
struct Plain : host::SceneObject {
    engine::Transform* Graph() const override { return nullptr; }
};
// Writes "+" or "-" with the kind of object for every notice, so that their order and number can
// be compared.
struct Recorder : host::ISceneStrategy {
    std::vector<std::string> calls;
    void OnAdded(host::SceneObject& o) override { calls.push_back(std::string("+") + (dynamic_cast<Probe*>(&o) ? "live" : "plain")); }
    void OnRemoved(host::SceneObject& o) override { calls.push_back(std::string("-") + (dynamic_cast<Probe*>(&o) ? "live" : "plain")); }
    void OnUpdating() override {}
};

TEST_F(SceneManagerTest, StrategiesSeeEveryRegisteredObject) {
    auto live = std::make_shared<Probe>();
    auto plain = std::make_shared<Plain>();
    SceneManager::AddObject(live);
    // Adding the same object again has no effect: one entry in each list.
    SceneManager::AddObject(live);
    auto recorder = std::make_shared<Recorder>();
    // A strategy set late is told at once about the objects already registered, here live.
    SceneManager::SetStrategy(recorder);
    SceneManager::AddObject(plain);
    EXPECT_EQ(SceneManager::sceneObjectList().size(), 2u);
    EXPECT_EQ(SceneManager::liveObjectList().size(), 1u);
    // Taking the strategy away reports every registered object as removed to it, but the objects
    // stay registered.
    SceneManager::SetStrategy(nullptr);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"+live", "+plain", "-live", "-plain"}));
    EXPECT_FALSE(SceneManager::sceneStrategy());
    SceneManager::SetStrategy(recorder);
    SceneManager::RemoveObject(live);
    SceneManager::RemoveObject(live);
    EXPECT_EQ(SceneManager::liveObjectList().size(), 0u);
    EXPECT_EQ(recorder->calls.back(), "-live");
    // Four calls before, then "+live" and "+plain" when the strategy is set again, and "-live" for
    // the first removal. The second removal finds nothing and adds no call, which makes seven.
    EXPECT_EQ(recorder->calls.size(), 7u);
}

}  // namespace
