// Scenes from source files: additive and single loads over frames, the synchronous form,
// unloading, and a scene that does not compile.
#include "SimulationFixture.h"

#include "content/asset/Asset.h"
#include "content/scene/SceneRequest.h"
#include "engine/core/GameObject.h"

namespace resource::testing {
namespace {

using EResult = content::Request::EResult;

const std::string yard = "Assets/Libraries/Level/Levels/Yard.scene";
const std::string town = "Assets/Libraries/Level/Levels/Town";

class SceneTest : public SimulationTest {};

TEST_F(SceneTest, AdditiveScenesLoadOverFramesAndASingleOneReplacesThem) {
    // Created in the active start scene, this object is the witness: it survives the additive load
    // and is gone after the single one.
    engine::GameObject::create("StartObject");
    auto additive = content::Asset::loadSceneAsync(yard, true);
    ASSERT_NE(additive, nullptr);
    EXPECT_FALSE(additive->isDone());
    ASSERT_TRUE(runUntil([&] { return additive->isDone(); }, 5));
    ASSERT_EQ(additive->result(), EResult::Success) << additive->error();
    // The handle is copied while the scene is loaded, so that it can be asked again after the
    // single load has replaced the scene; it then answers that it is not loaded.
    engine::Scene scene = additive->scene();
    EXPECT_EQ(scene.name(), "Yard");
    EXPECT_EQ(scene.path(), yard);
    EXPECT_EQ(scene.rootCount(), 2);
    EXPECT_NE(engine::GameObject::find("YardCrate"), nullptr);
    EXPECT_NE(engine::GameObject::find("StartObject"), nullptr) << "additive: the start scene stays";

    auto single = content::Asset::loadSceneAsync(town, false);
    ASSERT_NE(single, nullptr) << "a file without extension made a scene by the tree's kind rule";
    ASSERT_TRUE(runUntil([&] { return single->isDone(); }, 5));
    ASSERT_EQ(single->result(), EResult::Success) << single->error();
    EXPECT_NE(engine::GameObject::find("TownHall"), nullptr);
    EXPECT_EQ(engine::GameObject::find("YardCrate"), nullptr);
    EXPECT_EQ(engine::GameObject::find("StartObject"), nullptr);
    EXPECT_FALSE(scene.isLoaded());
}

TEST_F(SceneTest, ASynchronousLoadHasItsSceneAtOnceAndUnloadsAfterItsRelease) {
    auto request = content::Asset::loadScene(yard, true);
    ASSERT_TRUE(request->isDone());
    ASSERT_EQ(request->result(), EResult::Success) << request->error();
    EXPECT_NE(engine::GameObject::find("YardLamp"), nullptr);

    bool unloaded = false;
    // Added before the unload starts, so the call cannot be missed. The unload returns the very
    // request of the load, which is why a callback on it hears of the unload.
    request->unLoadedAction.push_back([&](content::SceneRequest&) { unloaded = true; });
    EXPECT_EQ(content::Asset::unLoadSceneAsync(yard), request);
    ASSERT_TRUE(runUntil([&] { return unloaded; }));
    EXPECT_EQ(engine::GameObject::find("YardLamp"), nullptr);
}

TEST_F(SceneTest, ASceneThatDoesNotCompileFailsItsLoad) {
    // Valid JSON, but the object's name is a number, so the scene is refused when it is compiled.
    // The lookup succeeds, which is why a request comes back at all, unlike Nowhere below, where
    // the result is null.
    write("Assets/Libraries/Level/Levels/Broken.scene", "{ \"objects\": [ { \"name\": 3 } ] }");
    auto async = content::Asset::loadSceneAsync("Assets/Libraries/Level/Levels/Broken.scene", true);
    ASSERT_TRUE(runUntil([&] { return async->isDone(); }, 5));
    EXPECT_EQ(async->result(), EResult::Failed);
    EXPECT_EQ(async->error(), "_loadAsync is null");
    auto sync = content::Asset::loadScene("Assets/Libraries/Level/Levels/Broken.scene", true);
    // The same file fails with another text here, so the synchronous form reports its own error
    // even though the failed asynchronous request has not been released.
    EXPECT_EQ(sync->error(), "scene is null");
    EXPECT_EQ(content::Asset::loadSceneAsync("Assets/Libraries/Level/Levels/Nowhere.scene", true), nullptr);
    EXPECT_TRUE(logged("not find:Assets/Libraries/Level/Levels/Nowhere.scene"));
}

}  // namespace
}  // namespace resource::testing
