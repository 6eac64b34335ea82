// Scenes through the loader: always additive, recorded and reported to the scene manager,
// unloaded only through unloadScene, one at a time.
#include "content/scene/SceneRequest.h"
#include "engine/core/GameObject.h"
#include "host/scene/SceneManager.h"
#include "resource/ResourceFixture.h"
#include "resource/loader/AssetProxy.h"

namespace resource::testing {
namespace {

constexpr const char* kGarden = "Assets/Libraries/Level/Levels/Garden.scene";
constexpr const char* kPond = "Assets/Libraries/Level/Levels/Pond.scene";

class SceneTest : public ResourceTest {
protected:
    SceneTest() { host::SceneManager::Initialize(); }
    ~SceneTest() override { AddressableMgr::setCollector(nullptr); }  // the hook outlives the test

    void loadScene(const std::string& address) { AddressableMgr::loadScene(address, {}, 0, {}); }
    // A null result means untracked. The lookup by name has to ignore case, since the load test
    // asks for "garden" while the scene is named "Garden".
    bool tracked(const std::string& name) const { return host::SceneManager::GetByName(name) != nullptr; }
};

TEST(SceneAddressTest, NamesWithoutTheLibrariesFolderAreLevels) {
    struct Case {
        const char* name;
        const char* address;
    } cases[] = {
        {"Town", "Assets/Libraries/Level/Levels/Town"},
        {"Town.scene", "Assets/Libraries/Level/Levels/Town.scene"},
        {"Levels/Town", "Assets/Libraries/Level/Levels/Levels/Town"},
        {"Assets/Libraries/Other/Cave.scene", "Assets/Libraries/Other/Cave.scene"},
        {"Mods/Assets/Libraries/X", "Mods/Assets/Libraries/X"},
    };
    // The folder is looked for anywhere in the name, not just at its start, so
    // "Mods/Assets/Libraries/X" comes back unchanged. A name without it gets the levels folder in
    // front and nothing else: "Levels/Town" ends up with Levels twice, and "Town" gets no
    // extension.
    for (const auto& c : cases) EXPECT_EQ(AssetProxy::sceneAddress(c.name), c.address) << c.name;
}

TEST_F(SceneTest, ALoadedSceneIsAdditiveRecordedAndTracked) {
    initialized();
    auto before = engine::Scenes::activeScene();
    loadScene(kGarden);
    // The call does not finish the load, so one task is counted before any frame has run; the
    // count falls back to 0 when the load has ended.
    EXPECT_EQ(AddressableMgr::taskCount(), 1u);
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::taskCount() == 0; }));
    ASSERT_EQ(AddressableMgr::sceneList().count(kGarden), 1u);
    engine::Scene garden = AddressableMgr::sceneList().at(kGarden);
    EXPECT_TRUE(garden.isLoaded());
    EXPECT_EQ(garden.name(), "Garden");
    EXPECT_TRUE(engine::GameObject::find("GardenCrate"));
    EXPECT_TRUE(tracked("garden"));
    EXPECT_EQ(engine::Scenes::activeScene(), before);  // a level without a scene root stays inactive
    EXPECT_TRUE(engine::Scenes::getSceneByName("Start").isLoaded());
}

TEST_F(SceneTest, UnloadingWaitsForTheRecycleBinAndForgetsTheScene) {
    initialized();
    loadScene(kGarden);
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::sceneList().count(kGarden) == 1; }));
    engine::Scene garden = AddressableMgr::sceneList().at(kGarden);
    AddressableMgr::unloadScene(kGarden, {});
    EXPECT_EQ(AddressableMgr::sceneList().count(kGarden), 0u);
    // The record goes within the call, while the scene stays loaded until a later frame. The
    // handle copied beforehand lets the test follow the scene once the list no longer has it.
    EXPECT_TRUE(garden.isLoaded());
    ASSERT_TRUE(runUntil([&] { return !garden.isValid(); }));
    ASSERT_TRUE(runUntil([&] { return !tracked("Garden"); }));
    EXPECT_FALSE(engine::GameObject::find("GardenCrate"));
    // Unloading again, or what was never loaded through the loader, is ignored.
    AddressableMgr::unloadScene(kGarden, {});
    AddressableMgr::unloadScene(kPond, {});
    // The two ignored calls get three frames, so that a failure reported late would be in the log
    // by the time it is checked.
    frames(3);
    EXPECT_FALSE(log.contains("Failed to unload scene"));
}

TEST_F(SceneTest, TheCallersHearOfTheLoadAndTheUnloadAndTheCollectorRunsAfterEach) {
    initialized();
    int collections = 0;
    AddressableMgr::setCollector([&] { ++collections; });
    std::vector<std::string> heard;
    AddressableMgr::loadScene(kGarden, {}, 0, [&](const std::shared_ptr<AutoRes>& handle) {
        heard.push_back(handle && handle->assetSign() ? "loaded" : "no handle");
        EXPECT_EQ(collections, 0);  // the caller first, then the collection
    });
    AddressableMgr::loadScene("Assets/Libraries/Level/Levels/Nowhere.scene", {}, 0,
                              [&](const std::shared_ptr<AutoRes>&) { heard.push_back("failed"); });
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::taskCount() == 0; }));
    EXPECT_EQ(heard, std::vector<std::string>{"loaded"});  // a failed scene calls no one
    // Two loads ended but one collection ran: the failed scene causes none. The unload below then
    // raises the count from 1 to 2.
    EXPECT_EQ(collections, 1);
    AddressableMgr::unloadScene(kGarden, [&] { heard.push_back("unloaded"); });
    ASSERT_TRUE(runUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard.back(), "unloaded");
    EXPECT_EQ(collections, 2);
}

TEST_F(SceneTest, TwoScenesReleasedTogetherUnloadOneAfterTheOther) {
    initialized();
    loadScene(kGarden);
    loadScene(kPond);
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::sceneList().size() == 2; }));
    engine::Scene garden = AddressableMgr::sceneList().at(kGarden);
    engine::Scene pond = AddressableMgr::sceneList().at(kPond);
    AddressableMgr::unloadScene(kGarden, {});
    AddressableMgr::unloadScene(kPond, {});
    int gardenGone = -1, pondGone = -1;
    for (int i = 0; i < 60 && (gardenGone < 0 || pondGone < 0); ++i) {
        frame();
        // The -1 guard keeps the first frame in which the handle was invalid. Both scenes going in
        // one frame would give equal numbers and fail the strict comparison below, as would the
        // pond going first.
        if (gardenGone < 0 && !garden.isValid()) gardenGone = i;
        if (pondGone < 0 && !pond.isValid()) pondGone = i;
        // Checked after each frame, because a moment with both scenes unloading could go unseen in
        // the two frame numbers.
        EXPECT_LE(content::SceneRequest::unloading().size(), 1u);
    }
    ASSERT_GE(gardenGone, 0);
    ASSERT_GE(pondGone, 0);
    EXPECT_LT(gardenGone, pondGone);
}

TEST_F(SceneTest, AFailedSceneIsLoggedAndNotRecorded) {
    initialized();
    loadScene("Assets/Libraries/Level/Levels/Nowhere.scene");
    // No frame has run since the call, so an address that is not found fails inside it: the line
    // is logged and the task is gone already.
    EXPECT_EQ(loggedLines("场景加载失败 "), 1u);
    EXPECT_EQ(AddressableMgr::taskCount(), 0u);

    // A level whose bundle does not open: the engine is asked anyway and has no such scene.
    fs::path levels = packageFile("levels_");
    writeFile(levels, "not a bundle");
    loadScene(kPond);
    ASSERT_TRUE(runUntil([&] { return AddressableMgr::taskCount() == 0; }));
    // The count runs over the whole test: one line from Nowhere and one from the pond.
    EXPECT_EQ(loggedLines("场景加载失败 "), 2u);
    EXPECT_TRUE(AddressableMgr::sceneList().empty());
    EXPECT_FALSE(tracked("Pond"));
}

}  // namespace
}  // namespace resource::testing
