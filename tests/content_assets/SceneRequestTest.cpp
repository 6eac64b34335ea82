// Scene requests over a real bundle of scenes: main and additive scenes, held activation,
// the unload order the recycle bin keeps, unLoadedAction, the synchronous form and the
// unload request.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "ContentFixture.h"
#include "content/asset/Asset.h"
#include "content/scene/SceneRequest.h"
#include "content/scene/UnloadSceneRequest.h"
#include "engine/scene/Scenes.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;
using ::testing::ElementsAre;

// This path is both the name a scene is written under in the bundle and its asset path in the
// catalogue. Building it in one place keeps the two equal: level("Town") gives
// "Assets/Levels/Town.scene".
std::string level(const std::string& name) { return "Assets/Levels/" + name + ".scene"; }

engine::ObjectTreeRecord sceneTree(const std::string& name) {
    engine::ObjectTreeRecord tree;
    tree.add(name + "Root");
    return tree;
}

// Loaded engine scenes with `path`.
int loadedWithPath(const std::string& path) {
    int count = 0;
    for (int i = 0; i < engine::Scenes::sceneCount(); ++i) {
        auto scene = engine::Scenes::sceneAt(i);
        // Adds 0 or 1 per scene. It counts instead of stopping at the first match because one path
        // can be loaded additively more than once, and a listed scene that has not finished
        // loading must not count.
        count += scene.isLoaded() && scene.path() == path;
    }
    return count;
}

class SceneRequestTest : public ContentTest {
protected:
    // Puts all five scenes in one bundle, so every load in a test shares it. The order matters:
    // the assets need the index that addBundle() returns, and install() copies the hashes that
    // ship() has listed, so shipping must come first.
    void installLevels() {
        const std::vector<std::string> names = {"Town", "Forest", "Cave", "Main", "Other"};
        int levels = addBundle("levels", bundleBytes("levels", [&](engine::BundleWriter& writer) {
            for (const auto& name : names) EXPECT_TRUE(writer.addScene(level(name), sceneTree(name)));
        }));
        for (const auto& name : names) addAsset(level(name), levels);
        ship(levels);
        install();
    }

    // Records the order in which requests are disposed of.
    void watchUnload(const std::shared_ptr<SceneRequest>& request, const std::string& name) {
        request->unLoadedAction.push_back([this, name](SceneRequest& disposed) {
            unloaded.push_back(name);
            unloadedResults.push_back(disposed.result());
            // Counted inside the callback, so the number shows whether the engine scene was
            // already gone when the action ran.
            stillLoadedAtUnload.push_back(loadedWithPath(disposed.path));
        });
    }

    // These three grow together in watchUnload(), so one index describes the same disposal in each
    // of them.
    std::vector<std::string> unloaded;
    std::vector<EResult> unloadedResults;
    std::vector<int> stillLoadedAtUnload;
};

TEST_F(SceneRequestTest, TwoAdditiveLoadsOfOneSceneAreTwoRequests) {
    installLevels();
    auto first = Asset::loadSceneAsync(level("Town"), true);
    auto second = Asset::loadSceneAsync(level("Town"), true);
    ASSERT_NE(first, second);
    // Both requests are live, but the path leads to the latest load only.
    EXPECT_EQ(SceneRequest::getSceneRequestWithPath(level("Town")), second);
    ASSERT_TRUE(runUntilDone(first));
    ASSERT_TRUE(runUntilDone(second));
    EXPECT_EQ(first->result(), EResult::Success) << first->error();
    EXPECT_EQ(loadedWithPath(level("Town")), 2);
    EXPECT_NE(first->scene(), second->scene()) << "each its own scene";

    // Unloading by path releases just the registered request: the second goes from 1 to 0 and the
    // first keeps its reference.
    EXPECT_EQ(Asset::unLoadSceneAsync(level("Town")), second);
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(second->referenceCount(), 0);
    // A count of 0 only makes the request due for disposal; the scene itself goes during the
    // following frames.
    frames(5);
    EXPECT_EQ(loadedWithPath(level("Town")), 1);
    EXPECT_TRUE(first->scene().isLoaded()) << "the first one's scene stays";
    // The path does not fall back to the first request, although that one is still live and listed
    // in additives().
    EXPECT_FALSE(SceneRequest::getSceneRequestWithPath(level("Town"))) << "the registration went with the second";
    EXPECT_EQ(SceneRequest::additives().size(), 1u);
}

TEST_F(SceneRequestTest, DisposingAnEarlierLoadKeepsTheLatestRegistration) {
    installLevels();
    auto first = Asset::loadSceneAsync(level("Town"), true);
    auto second = Asset::loadSceneAsync(level("Town"), true);
    ASSERT_TRUE(runUntilDone(second));
    // Released through the request itself, since an unload by path would pick the second one.
    first->release();
    frames(5);
    EXPECT_EQ(loadedWithPath(level("Town")), 1);
    // Disposing of the first must leave the path entry alone, because the second load has taken it
    // over. Were it erased, the unload by path below would find nothing.
    EXPECT_EQ(SceneRequest::getSceneRequestWithPath(level("Town")), second);
    EXPECT_EQ(Asset::unLoadSceneAsync(level("Town")), second) << "still reachable by its path";
    frames(5);
    EXPECT_EQ(loadedWithPath(level("Town")), 0);
}

TEST_F(SceneRequestTest, AMainSceneReleasedByPathIsForgottenAsMain) {
    installLevels();
    auto main = Asset::loadSceneAsync(level("Main"), false);
    ASSERT_TRUE(runUntilDone(main));
    Asset::unLoadSceneAsync(level("Main"));
    frames(3);
    EXPECT_FALSE(SceneRequest::main()) << "disposed of: no longer the main scene";

    // The pooled object comes back for the next load; that load must keep its reference.
    auto next = Asset::loadSceneAsync(level("Other"), false);
    // A main load releases the previous main scene. If main() still pointed at the disposed object
    // and the pool handed that same object out again, the load would release itself and the count
    // would be 0 here.
    EXPECT_EQ(next->referenceCount(), 1);
    ASSERT_TRUE(runUntilDone(next));
    frames(3);
    EXPECT_EQ(next->result(), EResult::Success);
    EXPECT_EQ(SceneRequest::main(), next);
    EXPECT_EQ(engine::Scenes::activeScene().path(), level("Other"));
    EXPECT_THAT(log.texts(engine::LogSeverity::Error), ::testing::IsEmpty());
}

TEST_F(SceneRequestTest, AMainSceneReleasesThePreviousOneAndEveryAdditiveScene) {
    installLevels();
    auto main = Asset::loadSceneAsync(level("Main"), false);
    ASSERT_TRUE(runUntilDone(main));
    auto town = Asset::loadSceneAsync(level("Town"), true);
    auto forest = Asset::loadSceneAsync(level("Forest"), true);
    ASSERT_TRUE(runUntilDone(forest));
    watchUnload(main, "Main");
    watchUnload(town, "Town");
    watchUnload(forest, "Forest");

    // The release happens within this call: the counts are 0 and additives() is empty before a
    // frame has run. The scenes themselves unload later, while the new one loads.
    auto next = Asset::loadSceneAsync(level("Other"), false);
    EXPECT_EQ(SceneRequest::main(), next);
    EXPECT_EQ(main->referenceCount(), 0);
    EXPECT_EQ(town->referenceCount(), 0);
    EXPECT_EQ(forest->referenceCount(), 0);
    EXPECT_TRUE(SceneRequest::additives().empty());
    ASSERT_TRUE(runUntilDone(next));
    frames(5);
    // Unordered, as the test only asks that each of the three is disposed of once, not which goes
    // first.
    EXPECT_THAT(unloaded, ::testing::UnorderedElementsAre("Main", "Town", "Forest"));
    EXPECT_EQ(engine::Scenes::sceneCount(), 1);
    EXPECT_EQ(engine::Scenes::activeScene().path(), level("Other"));
    EXPECT_THAT(log.texts(engine::LogSeverity::Error), ::testing::IsEmpty());
}

TEST_F(SceneRequestTest, AHeldSceneCompletesAtNinetyPercentAndTheNextAllowingLoadActivatesIt) {
    installLevels();
    auto held = Asset::loadSceneAsync(level("Town"), true);
    // Set before the first frame, so the load cannot activate its scene before the hold is in
    // place.
    held->setAllowSceneActivation(false);
    ASSERT_TRUE(runUntilDone(held));
    EXPECT_EQ(held->result(), EResult::Success);
    // The request reports success while the engine operation behind it is still open, so a caller
    // that holds activation must not take isDone() to mean that the scene is active.
    ASSERT_TRUE(held->_loadAsync);
    EXPECT_FLOAT_EQ(held->_loadAsync->progress(), 0.9f);
    EXPECT_FALSE(held->_loadAsync->isDone());
    EXPECT_EQ(loadedWithPath(level("Town")), 0) << "not active yet";
    frames(3);
    EXPECT_EQ(loadedWithPath(level("Town")), 0);
    EXPECT_EQ(SceneRequest::unActiveCount(), 1u);

    // Nothing here sets the flag back on the held request; starting a load that allows activation
    // is what lets it go.
    auto next = Asset::loadSceneAsync(level("Forest"), true);
    ASSERT_TRUE(runUntilDone(next));
    frames(2);
    EXPECT_TRUE(held->allowSceneActivation());
    EXPECT_EQ(loadedWithPath(level("Town")), 1);
    EXPECT_EQ(loadedWithPath(level("Forest")), 1);
    EXPECT_EQ(SceneRequest::unActiveCount(), 0u);
}

TEST_F(SceneRequestTest, AHeldSceneIsActivatedBeforeItIsUnloaded) {
    installLevels();
    auto held = Asset::loadSceneAsync(level("Town"), true);
    held->setAllowSceneActivation(false);
    ASSERT_TRUE(runUntilDone(held));
    watchUnload(held, "Town");
    int activations = 0;
    // Counts every scene the engine reports as loaded. Town is the only one in this test, so 1
    // means it was activated once, on the way to being unloaded.
    engine::Scenes::sceneLoaded().subscribe([&](engine::Scene, engine::LoadSceneMode) { ++activations; });

    held->release();
    frames(6);
    EXPECT_EQ(activations, 1);
    EXPECT_THAT(unloaded, ElementsAre("Town"));
    EXPECT_EQ(loadedWithPath(level("Town")), 0);
}

TEST_F(SceneRequestTest, AdditiveScenesReleasedTogetherUnloadOneAtATime) {
    installLevels();
    auto town = Asset::loadSceneAsync(level("Town"), true);
    auto forest = Asset::loadSceneAsync(level("Forest"), true);
    auto cave = Asset::loadSceneAsync(level("Cave"), true);
    ASSERT_TRUE(runUntilDone(cave));
    frame();
    watchUnload(town, "Town");
    watchUnload(forest, "Forest");
    watchUnload(cave, "Cave");
    town->release();
    forest->release();
    cave->release();

    std::vector<size_t> unloadedByFrame;
    for (int i = 0; i < 12; ++i) {
        frame();
        // At most one scene may be unloading at a time, even though all three requests reached a
        // count of 0 before the loop.
        EXPECT_LE(SceneRequest::unloading().size(), 1u);
        unloadedByFrame.push_back(unloaded.size());
    }
    EXPECT_THAT(unloaded, ElementsAre("Town", "Forest", "Cave"));
    // Compares each running total with the one before it, hence the start at 1. Totals of 1, 1, 2
    // give steps of 0 and 1 and pass; a step from 0 to 2 fails.
    for (size_t i = 1; i < unloadedByFrame.size(); ++i)
        EXPECT_LE(unloadedByFrame[i] - unloadedByFrame[i - 1], 1u) << "never two in one frame";
    EXPECT_THAT(stillLoadedAtUnload, ElementsAre(0, 0, 0)) << "unLoadedAction runs after the unload";
    EXPECT_THAT(unloadedResults, ElementsAre(EResult::Success, EResult::Success, EResult::Success));
}

TEST_F(SceneRequestTest, ASynchronousLoadFinishesWithinTheCall) {
    installLevels();
    auto main = Asset::loadScene(level("Main"), false);
    // No frame runs between the call and this check, so the load must have finished inside
    // loadScene().
    ASSERT_TRUE(main->isDone());
    EXPECT_EQ(main->result(), EResult::Success) << main->error();
    EXPECT_TRUE(main->scene().isLoaded());
    EXPECT_EQ(engine::Scenes::activeScene(), main->scene());
    ASSERT_TRUE(main->resultObj().isScene());
    EXPECT_EQ(main->resultObj().scene(), main->scene());
}

struct BrokenSceneCase {
    const char* name;
    bool synchronous;
    const char* error;
};

class BrokenSceneBundleTest : public SceneRequestTest, public ::testing::WithParamInterface<BrokenSceneCase> {};

TEST_P(BrokenSceneBundleTest, FailsWithTheTextOfItsPath) {
    int levels = addBundle("levels", bundleBytes("levels", [](engine::BundleWriter& writer) {
        EXPECT_TRUE(writer.addScene(level("Town"), sceneTree("Town")));
    }));
    addAsset(level("Town"), levels);
    // The catalogue record keeps the hash and size of the valid bundle, and ship() still lists
    // that hash. Only the file's content is bad, so the request finds the file and fails on
    // opening it.
    std::string broken = "garbage";
    ship(levels, &broken);
    install();

    auto request = GetParam().synchronous ? Asset::loadScene(level("Town"), true)
                                          : Asset::loadSceneAsync(level("Town"), true);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Failed);
    EXPECT_EQ(request->error(), GetParam().error);
}

// The same broken file gives a different text on each path. The texts are compared whole, so their
// spelling has to match the runtime's exactly. The last argument names the cases, and googletest
// accepts only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Paths, BrokenSceneBundleTest,
                         ::testing::Values(BrokenSceneCase{"Asynchronous", false, "_loadAsync is null"},
                                           BrokenSceneCase{"Synchronous", true, "asstBundle is null,levels.bundle"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneRequestTest, AnUnloadRequestCompletesOnceTheSceneIsUnloaded) {
    installLevels();
    // With no Town scene loaded there is nothing to wait for: the request still completes, as a
    // failure with an empty error.
    auto none = UnloadSceneRequest::unLoadSceneAsync(level("Town"));
    ASSERT_TRUE(runUntilDone(none));
    EXPECT_EQ(none->result(), EResult::Failed);
    EXPECT_EQ(none->error(), "");

    auto town = Asset::loadSceneAsync(level("Town"), true);
    ASSERT_TRUE(runUntilDone(town));
    watchUnload(town, "Town");
    auto unload = UnloadSceneRequest::unLoadSceneAsync(level("Town"));
    int heard = 0;
    // The checks in this callback count only if it runs, which is why heard is compared with 1
    // afterwards.
    unload->completeAction.push_back([&](Request& done) {
        ++heard;
        EXPECT_THAT(unloaded, ElementsAre("Town")) << "after the scene request was disposed of";
        EXPECT_EQ(done.result(), EResult::Success);
    });
    ASSERT_TRUE(runUntilDone(unload, 20)) << "waiting for the scene must not hold the recycle bin back";
    // One more frame, in which a repeated completion would push heard past 1.
    frame();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(loadedWithPath(level("Town")), 0);
}

}  // namespace
}  // namespace content::testing
