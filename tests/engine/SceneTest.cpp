// Scenes: roots, the active scene and its notification, loading (single, additive,
// held activation), unloading, and objects that survive scene loads.
#include <gmock/gmock.h>

#include "Recorder.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scenes.h"
#include "support/EngineTest.h"

using ::testing::ElementsAre;
using engine::LoadSceneMode;
using engine::Scene;
using engine::Scenes;

namespace {

// Awake of the scene's first component sees the component added after it: scene
// content is woken only once the whole scene is built.
class SeesSibling : public engine::Behaviour {
public:
    bool sawMarker = false;

protected:
    void awake() override { sawMarker = getComponent<Marker>() != nullptr; }
};

}  // namespace

class SceneTest : public EngineTest {
protected:
    // The loader must be registered before a test asks for Forest or Cave. Start is created first,
    // so it becomes the active scene that objects made in a test land in. Nothing is built here
    // for Forest and Cave: their callbacks run only once such a scene is loaded.
    SceneTest() {
        Scenes::addLoader(loader);
        start = Scenes::createScene("Start", "Assets/Scenes/Start.scene");
        loader->add("Assets/Levels/Forest.scene", [this](Scene) {
            auto root = engine::GameObject::create("forest root");
            // SeesSibling goes on before Marker: if awake ran inside addComponent, getComponent
            // would find no Marker yet and sawMarker would stay false.
            seer = root->addComponent<SeesSibling>();
            root->addComponent<Marker>();
        });
        // The trailing 3 makes this load take several frames; one frame brings it to a progress of
        // 0.3, whereas Forest, added without it, is done after one frame.
        loader->add("Assets/Levels/Cave.scene", [](Scene) { engine::GameObject::create("cave root"); }, 3);
    }

    std::vector<std::string> changes;
    std::shared_ptr<engine::MemorySceneLoader> loader = std::make_shared<engine::MemorySceneLoader>();
    std::shared_ptr<SeesSibling> seer;
    Scene start;
};

TEST_F(SceneTest, FirstSceneIsActiveAndTakesNewObjects) {
    EXPECT_EQ(Scenes::activeScene(), start);
    EXPECT_EQ(start.name(), "Start");
    EXPECT_EQ(start.path(), "Assets/Scenes/Start.scene");
    EXPECT_TRUE(start.isLoaded());
    auto object = engine::GameObject::create("x");
    EXPECT_EQ(object->scene(), start);
    EXPECT_EQ(start.rootCount(), 1);
    EXPECT_EQ(Scenes::getSceneByName("Start"), start);
    EXPECT_EQ(Scenes::getSceneByPath("Assets/Scenes/Start.scene"), start);
    EXPECT_FALSE(Scenes::getSceneByName("Nowhere").isValid());
    // A name already in use gives an invalid scene rather than a second Start, so the count below
    // stays at 1.
    EXPECT_FALSE(Scenes::createScene("Start").isValid());
    EXPECT_EQ(Scenes::sceneCount(), 1);
}

TEST_F(SceneTest, NamesAreLookedUpByNameOnly) {
    // A path that reads like another scene's name neither stands for that name nor hides it.
    auto cellar = Scenes::createScene("Cellar", "Vault");
    auto vault = Scenes::createScene("Vault");
    ASSERT_TRUE(vault.isValid());
    EXPECT_EQ(Scenes::getSceneByName("Vault"), vault);
    EXPECT_EQ(Scenes::getSceneByPath("Vault"), cellar);
    EXPECT_FALSE(Scenes::createScene("Vault").isValid());
    EXPECT_TRUE(log.contains("Cannot create a new scene 'Vault': a scene with that name is already loaded."));
    EXPECT_FALSE(Scenes::getSceneByName("Assets/Scenes/Start.scene").isValid());
    EXPECT_EQ(Scenes::sceneCount(), 3);
}

TEST_F(SceneTest, ActiveSceneChangeIsNotified) {
    auto other = Scenes::createScene("Other");
    // The id is kept so the handler can be removed before Third becomes active; left subscribed,
    // it would record a third entry, Start>Third.
    int id = Scenes::activeSceneChanged().subscribe(
        [this](Scene previous, Scene next) { changes.push_back(previous.name() + ">" + next.name()); });
    EXPECT_TRUE(Scenes::setActiveScene(other));
    EXPECT_TRUE(Scenes::setActiveScene(other));  // no change, no notice
    // Neither the scene that holds survivors nor an empty handle can be made active. Both calls
    // return false and leave Other active, which the object created next confirms.
    EXPECT_FALSE(Scenes::setActiveScene(Scenes::dontDestroyOnLoadScene()));
    EXPECT_FALSE(Scenes::setActiveScene(Scene()));
    EXPECT_EQ(engine::GameObject::create("x")->scene(), other);
    Scenes::unloadScene(other);  // the active scene goes: the first remaining takes over
    EXPECT_EQ(Scenes::activeScene(), start);
    Scenes::activeSceneChanged().unsubscribe(id);
    Scenes::setActiveScene(Scenes::createScene("Third"));
    EXPECT_THAT(changes, ElementsAre("Start>Other", "Other>Start"));
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
    auto journal = newJournal();
    auto keeper = engine::GameObject::create("keeper");
    auto child = engine::GameObject::create("keeper child");
    // The child reaches the surviving scene only through its parent: the direct call for it below
    // is refused, yet it can still be found after the load.
    child->transform()->setParent(keeper->transform());
    engine::dontDestroyOnLoad(*keeper);
    engine::dontDestroyOnLoad(*child);  // only roots qualify
    EXPECT_TRUE(log.contains("DontDestroyOnLoad only works for root GameObjects"));
    auto doomed = engine::GameObject::create("doomed");
    doomed->addComponent<Recorder>(journal, "doomed");
    Scenes::activeSceneChanged().subscribe(
        [this](Scene previous, Scene next) { changes.push_back(previous.name() + ">" + next.name()); });

    // No mode is given, so the load replaces the open scenes. The operation is not done yet when
    // the call returns; the swap happens inside the next frame.
    auto operation = Scenes::loadSceneAsync("Forest");
    ASSERT_TRUE(operation);
    EXPECT_FALSE(operation->isDone());
    frame();
    EXPECT_TRUE(operation->isDone());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);

    Scene forest = Scenes::activeScene();
    EXPECT_EQ(forest.name(), "Forest");
    EXPECT_EQ(operation->scene(), forest);
    EXPECT_FALSE(start.isValid());
    EXPECT_EQ(start.name(), "Start");  // still readable for notifications
    EXPECT_TRUE(doomed->isDestroyed());
    EXPECT_THAT(*journal, ElementsAre("doomed.awake", "doomed.enable", "doomed.disable", "doomed.destroy"));
    EXPECT_FALSE(keeper->isDestroyed());
    EXPECT_EQ(keeper->scene(), Scenes::dontDestroyOnLoadScene());
    EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(engine::GameObject::find("keeper child"), child);
    // Only Forest is counted; the scene holding keeper is left out, although it is still there.
    EXPECT_EQ(Scenes::sceneCount(), 1);
    // One notice for the whole swap: no step with an empty scene in between shows up.
    EXPECT_THAT(changes, ElementsAre("Start>Forest"));
    ASSERT_TRUE(seer);
    EXPECT_TRUE(seer->sawMarker);
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercentAndHoldsLaterLoads) {
    auto cave = Scenes::loadSceneAsync("Assets/Levels/Cave.scene", LoadSceneMode::Additive);
    cave->setAllowSceneActivation(false);
    auto forest = Scenes::loadSceneAsync("Forest", LoadSceneMode::Additive);
    frame();
    // Loading fills progress up to 0.9 and activation supplies the rest, so a third of the way is
    // 0.9 / 3 = 0.3.
    EXPECT_NEAR(cave->progress(), 0.3f, 1e-6f);
    // Two more steps of 0.3 reach 0.9; the extra frames show that progress stays there while
    // activation is held.
    frames(5);
    EXPECT_FLOAT_EQ(cave->progress(), 0.9f);
    EXPECT_FALSE(cave->isDone());
    EXPECT_FLOAT_EQ(forest->progress(), 0.9f);
    EXPECT_FALSE(forest->isDone());  // waits behind the held load
    EXPECT_EQ(engine::GameObject::find("cave root"), nullptr);

    std::vector<std::string> completed;
    // Handlers are added before activation is released, and both scenes then finish within a
    // single frame, in the order they were requested.
    cave->onCompleted([&](engine::AsyncOperation& op) { completed.push_back(op.scene().name()); });
    forest->onCompleted([&](engine::AsyncOperation& op) { completed.push_back(op.scene().name()); });
    cave->setAllowSceneActivation(true);
    frame();
    EXPECT_THAT(completed, ElementsAre("Cave", "Forest"));
    EXPECT_EQ(Scenes::sceneCount(), 3);
    EXPECT_EQ(Scenes::activeScene(), start);  // additive loads leave it
    EXPECT_NE(engine::GameObject::find("cave root"), nullptr);
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjects) {
    ASSERT_TRUE(Scenes::loadScene("Forest", LoadSceneMode::Additive));
    Scene forest = Scenes::getSceneByName("Forest");
    // Taken before the unload, because the test asks this object afterwards whether it was
    // destroyed.
    auto root = forest.rootGameObjects().at(0);
    std::vector<std::string> unloaded;
    Scenes::sceneUnloaded().subscribe([&](Scene scene) { unloaded.push_back(scene.name()); });

    auto operation = Scenes::unloadSceneAsync(forest);
    ASSERT_TRUE(operation);
    EXPECT_FALSE(root->isDestroyed());
    frame();
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(root->isDestroyed());
    EXPECT_FALSE(forest.isLoaded());
    EXPECT_THAT(unloaded, ElementsAre("Forest"));
    // The handle is stale by now, so a second unload yields no operation.
    EXPECT_EQ(Scenes::unloadSceneAsync(forest), nullptr);
    EXPECT_FALSE(Scenes::unloadScene(Scenes::dontDestroyOnLoadScene()));
}

TEST_F(SceneTest, UnknownSceneIsReported) {
    EXPECT_EQ(Scenes::loadSceneAsync("Swamp"), nullptr);
    EXPECT_FALSE(Scenes::loadScene("Swamp"));
    // One line from each call, since both forms of loading report an unknown name with the same
    // message.
    EXPECT_EQ(log.count("Scene 'Swamp' couldn't be loaded because it has not been added to the build settings or "
                        "the AssetBundle has not been loaded."),
              2u);
}

TEST_F(SceneTest, MoveRootToAnotherScene) {
    auto other = Scenes::createScene("Other");
    auto object = engine::GameObject::create("x");
    auto child = engine::GameObject::create("c");
    child->transform()->setParent(object->transform());
    // Only a root can be moved; a child would otherwise sit in a different scene from its parent.
    EXPECT_FALSE(Scenes::moveGameObjectToScene(*child, other));
    EXPECT_TRUE(Scenes::moveGameObjectToScene(*object, other));
    EXPECT_EQ(object->scene(), other);
    EXPECT_EQ(child->scene(), other);
    // Zero: x has left, and c stopped being a root when it was parented.
    EXPECT_EQ(start.rootCount(), 0);
    Scenes::unloadScene(other);
    EXPECT_TRUE(child->isDestroyed());
}
