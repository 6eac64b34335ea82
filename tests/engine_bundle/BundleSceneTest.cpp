// Scenes of open bundles through engine::Scenes: found by path or name,
// single and additive, held activation, and damaged or vanished scenes.
#include <gmock/gmock.h>

#include "BundleFixtures.h"
#include "engine/bundle/AssetLoadOperation.h"
#include "engine/bundle/ComponentTypes.h"
#include "engine/bundle/PropertiesComponent.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using bundle_test::BundleTest;
using testing::ElementsAre;

namespace {

// Records what it sees when it wakes: the whole scene is built by then.
class GateKeeper final : public Behaviour {
public:
    // Static because the scene loader creates the component and the test has no handle on it. The
    // fixture clears it before each test.
    static inline bool sawWholeScene = false;

protected:
    // The gate is the first object of the town and the fountain the last, so waking objects one by
    // one during the build would miss the fountain.
    void awake() override { sawWholeScene = GameObject::find("Square/Fountain") != nullptr; }
};

// Objects are stored in the order of the add calls: Gate 0, Square 1, Fountain 2 with Square as
// its parent. The two roots are expected back in this order.
ObjectTreeRecord town() {
    ObjectTreeRecord tree;
    int gate = tree.add("Gate");
    tree.objects[gate].components.push_back({"GateKeeper", true, {}});
    int square = tree.add("Square");
    int fountain = tree.add("Fountain", square);
    tree.objects[fountain].components.push_back({"Properties", true, {{"water", true}}});
    return tree;
}

// The constructor only builds the bytes; each test opens them itself, since some need a damaged
// copy or a second opening.
class BundleSceneTest : public BundleTest {
protected:
    BundleSceneTest() {
        // The town record refers to the component by this string, so the type must be defined
        // under the same name before a scene with it is built.
        ComponentTypes::define<GateKeeper>("GateKeeper");
        GateKeeper::sawWholeScene = false;
        ObjectTreeRecord cave;
        cave.add("Bat");
        BundleWriter writer("levels");
        writer.addScene("Assets/Levels/Town.scene", town());
        writer.addScene("Assets/Levels/Cave.scene", cave);
        bytes = bundle_test::build(writer);
    }
    // Takes the type defined by the constructor out of the registry again, so the definition lasts
    // no longer than the test.
    ~BundleSceneTest() override { ComponentTypes::remove("GateKeeper"); }

    std::vector<std::string> rootNames(Scene scene) {
        std::vector<std::string> names;
        for (const auto& root : scene.rootGameObjects()) names.push_back(root->name());
        return names;
    }

    std::string bytes;
};

}  // namespace

TEST_F(BundleSceneTest, ScenesLoadByPathOrNameSingleOrAdditive) {
    auto bundle = AssetBundle::loadFromMemory(bytes);
    // The short name is enough, although the entry is stored under its full path. With no mode
    // given, the loaded scene becomes the active one.
    auto townLoad = Scenes::loadSceneAsync("Town");
    ASSERT_TRUE(townLoad);
    frame();
    ASSERT_TRUE(townLoad->isDone());
    Scene townScene = Scenes::getSceneByPath("Assets/Levels/Town.scene");
    ASSERT_TRUE(townScene.isLoaded());
    EXPECT_EQ(townScene.name(), "Town");
    EXPECT_EQ(Scenes::activeScene(), townScene);
    EXPECT_THAT(rootNames(townScene), ElementsAre("Gate", "Square"));
    EXPECT_TRUE(GateKeeper::sawWholeScene);
    // The lookup by path also proves that the parent link survived the trip through the record.
    auto fountain = GameObject::find("Square/Fountain");
    ASSERT_TRUE(fountain);
    EXPECT_EQ(fountain->getComponent<PropertiesComponent>()->get<bool>("water"), true);

    // The additive mode keeps the town, so two scenes are counted until the cave is unloaded.
    auto caveLoad = Scenes::loadSceneAsync("Assets/Levels/Cave.scene", LoadSceneMode::Additive);
    frame();
    ASSERT_TRUE(caveLoad->isDone());
    EXPECT_EQ(Scenes::sceneCount(), 2);
    // Unloading is an operation of its own that takes a frame, and the objects of the cave go with
    // it.
    auto unload = Scenes::unloadSceneAsync(caveLoad->scene());
    frame();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(Scenes::sceneCount(), 1);
    EXPECT_EQ(GameObject::find("Bat"), nullptr);

    // The synchronous form needs no frame: the old handle is invalid and the new object can be
    // found right after the call.
    Scenes::loadScene("Cave");  // single mode replaces the town
    EXPECT_FALSE(townScene.isValid());
    EXPECT_TRUE(GameObject::find("Bat"));
}

TEST_F(BundleSceneTest, HeldActivationStopsTheLoadAtPointNine) {
    // The returned pointer is dropped here, yet the bundle stays open and can be found by name.
    AssetBundle::loadFromMemory(bytes);
    const size_t sceneBytes = AssetBundle::findLoaded("levels")->toc().entries()[0].size;
    // Half plus one covers any size in two frames: 101 bytes give a pace of 51 and frames of 51
    // and 50 bytes, where a pace of 50 would need a third frame.
    AssetLoadOperation::setBytesPerFrame(sceneBytes / 2 + 1);  // two frames of reading
    auto load = Scenes::loadSceneAsync("Town");
    // Must come before the frame that finishes reading, or the scene would be activated there.
    load->setAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 4; ++i) {
        frame();
        progress.push_back(load->progress());
    }
    // Reading shows 0.45 after its first frame and 0.9 after its second. The other two frames show
    // that the load waits there.
    EXPECT_THAT(progress, ElementsAre(0.45f, 0.9f, 0.9f, 0.9f));
    EXPECT_FALSE(load->isDone());
    EXPECT_FALSE(GameObject::find("Gate"));
    // Lifting the hold builds nothing by itself here; the test runs one more frame before it looks
    // for the scene.
    load->setAllowSceneActivation(true);
    frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(GameObject::find("Gate"));
}

TEST_F(BundleSceneTest, ADamagedSceneFailsItsLoadAtOnce) {
    auto probe = AssetBundle::loadFromMemory(bytes);
    const uint64_t townAt = probe->toc().entries()[0].offset;
    // The probe served to find where the town's bytes begin. It has to close before the damaged
    // copy, which has the same name, can open.
    probe->unload(true);
    std::string damaged = bytes;
    // Flips one bit in the fourth byte of the town's record. The table of contents is untouched,
    // so the bundle itself still opens.
    damaged[townAt + 3] ^= 0x40;
    AssetBundle::loadFromMemory(damaged);

    // The checksum is tested when the load is requested: the caller gets null and no operation to
    // wait for. Two messages are logged, the bundle's reason and the scene manager's refusal.
    EXPECT_EQ(Scenes::loadSceneAsync("Town"), nullptr);
    EXPECT_TRUE(log.contains("Bundle 'levels': entry 'Assets/Levels/Town.scene' is corrupt (checksum mismatch)"));
    EXPECT_TRUE(log.contains("Scene 'Town' couldn't be opened."));
    EXPECT_FALSE(Scenes::loadScene("Assets/Levels/Town.scene"));
    EXPECT_TRUE(Scenes::loadScene("Cave"));  // the other scene is intact
}

TEST_F(BundleSceneTest, ScenesGoWithTheirBundleAndComeBackAfterAReset) {
    auto bundle = AssetBundle::loadFromMemory(bytes);
    // Closing the bundle withdraws its scenes, even though the test still holds the pointer.
    bundle->unload(false);
    EXPECT_EQ(Scenes::loadSceneAsync("Town"), nullptr);

    restart();
    Time::setSource(clock);
    // Opening the same bytes after the restart must make the scenes available again, so the link
    // between bundles and the scene manager has to survive a reset or be made anew.
    AssetBundle::loadFromMemory(bytes);
    auto load = Scenes::loadSceneAsync("Town");
    ASSERT_TRUE(load);
    frame();
    EXPECT_TRUE(load->isDone());
}
