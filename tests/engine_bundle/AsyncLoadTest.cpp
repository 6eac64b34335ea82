// Asynchronous loads, driven frame by frame through the player loop.
#include <gmock/gmock.h>

#include "BundleFixtures.h"
#include "engine/bundle/AssetLoadOperation.h"
#include "engine/time/Player.h"

using namespace engine;
using bundle_test::BundleTest;
using testing::ElementsAre;
using testing::FloatEq;

namespace {

// The shared bundle holds one text long enough to spread over frames, one that fits in a frame, a
// scene that asset loads must refuse, and a texture with two sprites owned by it. Tests index the
// table of contents by the order of the add calls, so small.txt has to stay second.
class AsyncLoadTest : public BundleTest {
protected:
    AsyncLoadTest() {
        BundleWriter writer("async");
        writer.addText("big.txt", std::string(1000, 'x'));
        writer.addText("small.txt", "small");
        writer.addScene("Assets/Levels/Town.scene", {});
        writer.addData("sheet", {"Texture", {}});
        writer.addData("sheet/a", {"Sprite", {}});
        writer.addData("sheet/b", {"Sprite", {}});
        writer.setOwner("sheet/a", "sheet");
        writer.setOwner("sheet/b", "sheet");
        bytes = bundle_test::build(writer);
        bundle = AssetBundle::loadFromMemory(bytes);
    }

    // Kept beside the open bundle so that a test can damage a copy and open that instead.
    std::string bytes;
    std::shared_ptr<AssetBundle> bundle;
};

}  // namespace

TEST_F(AsyncLoadTest, ReadsTheEntryOverFramesAtTheSetPace) {
    AssetLoadOperation::setBytesPerFrame(300);
    auto load = bundle->loadAssetAsync("big.txt");
    int completions = 0;
    // Registered before the first frame; the count shows later that finishing the load ran the
    // callback exactly once.
    load->onCompleted([&](AssetLoadOperation& done) {
        ++completions;
        EXPECT_TRUE(done.isDone());
    });
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(load->progress(), 0.0f);

    std::vector<float> progress;
    // The cap of ten entries ends the loop even if the load stalls, so a broken pace shows up as a
    // failed expectation and not as a hang.
    while (!load->isDone() && progress.size() < 10) {
        frame();
        progress.push_back(load->progress());
    }
    // Reading fills the range up to 0.9: 300 of 1000 bytes give 0.3 * 0.9 = 0.27, then 0.54 and
    // 0.81. The fourth frame reads the last 100 bytes and completes the load, which jumps to 1.
    EXPECT_THAT(progress, ElementsAre(FloatEq(0.27f), FloatEq(0.54f), FloatEq(0.81f), 1.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(load->status(), AssetLoadStatus::Loaded);
    EXPECT_EQ(std::static_pointer_cast<TextAsset>(load->asset())->text(), std::string(1000, 'x'));
    EXPECT_EQ(load->asset(), bundle->loadAsset("big.txt"));  // the bundle's one object
    // A callback added to a finished load runs inside onCompleted itself, with no frame in
    // between.
    load->onCompleted([&](AssetLoadOperation&) { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(AssetLoadOperation::runningCount(), 0u);
}

TEST_F(AsyncLoadTest, ALoadNeverCompletesInTheFrameItStarted) {
    std::shared_ptr<AssetLoadOperation> started;
    // Registered before any load starts, because the order of registration decides whether the
    // load hook runs later in the same frame and so could already see the new load.
    Player::addSystem(PlayerPhase::EarlyUpdate, [&] {
        if (!started) started = bundle->loadAssetAsync("small.txt");
    });
    bundle->loadAssetAsync("big.txt");  // the loads' frame hook now runs after the system above
    frame();
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->isDone());
    frame();
    EXPECT_TRUE(started->isDone());
}

TEST_F(AsyncLoadTest, AskingForTheResultFinishesTheLoadAtOnce) {
    // At 10 bytes a frame the text would need 100 frames, so after the single frame below the load
    // can be complete only because asset() finished it.
    AssetLoadOperation::setBytesPerFrame(10);
    auto load = bundle->loadAssetAsync("big.txt");
    bool completed = false;
    load->onCompleted([&](AssetLoadOperation&) { completed = true; });
    frame();
    ASSERT_TRUE(load->asset());
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(completed);
    EXPECT_EQ(load->progress(), 1.0f);
}

TEST_F(AsyncLoadTest, SubAssetsComeAfterTheirOwner) {
    auto load = bundle->loadAssetWithSubAssetsAsync("sheet");
    frame();
    ASSERT_TRUE(load->isDone());
    std::vector<std::string> names;
    for (const auto& asset : load->allAssets()) names.push_back(asset->name());
    // Names are the last part of the entry path, so "sheet/a" comes back as "a".
    EXPECT_THAT(names, ElementsAre("sheet", "a", "b"));
    // A plain load leaves the sub-assets out. No frame runs before allAssets() is asked, so the
    // result has to be there on request.
    EXPECT_EQ(bundle->loadAssetAsync("sheet")->allAssets().size(), 1u);
}

TEST_F(AsyncLoadTest, FailuresArriveAsStatusAndText) {
    std::string damaged = bytes;
    damaged[bundle->toc().entries()[1].offset] ^= 1;  // inside small.txt
    // The damaged copy carries the same bundle name, and two bundles of one name cannot be open
    // together. The offset above is read from the table before this call.
    bundle->unload(true);
    auto broken = AssetBundle::loadFromMemory(damaged);
    ASSERT_TRUE(broken);

    struct Case {
        std::shared_ptr<AssetLoadOperation> load;
        AssetLoadStatus status;
        std::string error;
    };
    // small.txt with its 5 bytes fits into one frame at this pace, while the 1000 bytes of big.txt
    // do not.
    AssetLoadOperation::setBytesPerFrame(100);
    // All four loads start before the first frame. The big.txt case must stay last: the checks
    // below treat the final element as the one still running.
    std::vector<Case> cases = {
        {broken->loadAssetAsync("none.txt"), AssetLoadStatus::NotFound, "Bundle 'async' has no entry 'none.txt'"},
        {broken->loadAssetAsync("Assets/Levels/Town.scene"), AssetLoadStatus::WrongKind,
         "Bundle 'async': entry 'Assets/Levels/Town.scene' is a scene; load it through the scene manager"},
        {broken->loadAssetAsync("small.txt"), AssetLoadStatus::Failed,
         "Bundle 'async': entry 'small.txt' is corrupt (checksum mismatch)"},
        {broken->loadAssetAsync("big.txt"), AssetLoadStatus::Failed,
         "Bundle 'async': entry 'big.txt' cannot be read: the bundle is unloaded"},
    };
    frame();
    for (size_t i = 0; i + 1 < cases.size(); ++i) EXPECT_TRUE(cases[i].load->isDone()) << i;
    EXPECT_FALSE(cases.back().load->isDone());  // a tenth of big.txt is read
    // Closing the bundle in the middle of a read turns the running load into a failure on the next
    // frame, while the three finished ones keep their status and text.
    broken->unload(false);
    frame();
    for (const auto& c : cases) {
        EXPECT_TRUE(c.load->isDone());
        EXPECT_EQ(c.load->status(), c.status);
        EXPECT_EQ(c.load->error(), c.error);
        EXPECT_EQ(c.load->asset(), nullptr);
    }
}

TEST_F(AsyncLoadTest, EngineResetDropsRunningLoadsAndThePace) {
    // One byte a frame keeps the load of 1000 bytes running when the reset comes.
    AssetLoadOperation::setBytesPerFrame(1);
    auto load = bundle->loadAssetAsync("big.txt");
    restart();
    EXPECT_EQ(AssetLoadOperation::runningCount(), 0u);
    // The default pace is 1 MiB a frame, which is why tests that set no pace see their small
    // entries finish in one frame.
    EXPECT_EQ(AssetLoadOperation::bytesPerFrame(), size_t{1} << 20);
}
