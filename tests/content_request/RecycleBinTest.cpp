// The recycle bin's own protocol: asset unloading, recycling that takes several frames,
// and disposals that release or reload other requests in the middle of the bin's walk.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "RequestFixture.h"
#include "engine/bundle/Asset.h"

namespace content::testing {
namespace {

using ::testing::ElementsAre;

// A recyclable whose answers the test sets.
struct Recyclable : IRecyclable {
    bool recyclable = true;
    int recyclingFrames = 0;  // recycling() answers true this many times
    int begun = 0;
    int ended = 0;
    std::function<void()> onEnd;

    void endRecycle() override {
        ++ended;
        if (onEnd) onEnd();
    }
    bool canRecycle() override { return recyclable; }
    void recycleAsync() override { ++begun; }
    bool recycling() override { return recyclingFrames-- > 0; }
};

class RecycleBinTest : public RequestTest {
protected:
    RecycleBinTest() {
        enableComponents();
        frame();
    }
};

TEST_F(RecycleBinTest, QueuedAssetsAreUnloadedThroughTheEngineByDefault) {
    auto text = std::make_shared<engine::TextAsset>("chunk", "bytes");
    RecycleBin::unLoadAsset(text);
    frame();
    EXPECT_TRUE(text->isDestroyed());
    EXPECT_TRUE(text->bytes().empty());
}

TEST_F(RecycleBinTest, QueuedAssetsAreUnloadedEvenWhileRequestsRun) {
    std::vector<std::string> unloaded;
    RecycleBin::setAssetUnloader({
        [&](const std::shared_ptr<engine::Object>& asset) { unloaded.push_back(asset->name()); },
        [&] { unloaded.push_back("sweep"); },
    });
    auto busy = send("Blocker");
    RecycleBin::unLoadAsset(std::make_shared<engine::Object>("texture"));
    RecycleBin::unLoadAsset(std::make_shared<engine::Object>("clip"));
    frame();
    EXPECT_THAT(unloaded, ElementsAre("texture", "clip", "sweep"));
    frame();
    EXPECT_EQ(unloaded.size(), 3u) << "no sweep without queued assets";
    EXPECT_EQ(RecycleBin::unUsedAssetCount(), 0u);
}

TEST_F(RecycleBinTest, RecyclingThatTakesFramesEndsInDisposal) {
    auto slow = std::make_shared<Recyclable>();
    slow->recyclingFrames = 2;
    auto notYet = std::make_shared<Recyclable>();
    notYet->recyclable = false;
    RecycleBin::recycleAsync(slow);
    RecycleBin::recycleAsync(notYet);

    frame();
    EXPECT_EQ(slow->begun, 1);
    EXPECT_EQ(notYet->begun, 0);
    EXPECT_EQ(RecycleBin::progressingCount(), 1u);
    frame();
    EXPECT_EQ(slow->ended, 0);
    frame();
    EXPECT_EQ(slow->ended, 1);
    EXPECT_EQ(RecycleBin::progressingCount(), 0u);
    EXPECT_EQ(RecycleBin::recyclableCount(), 1u);

    // One that turns unrecyclable while recycling waits again instead of being lost.
    notYet->recyclable = true;
    notYet->recyclingFrames = 1;
    frame();
    EXPECT_EQ(notYet->begun, 1);
    notYet->recyclable = false;
    frame();
    EXPECT_EQ(notYet->ended, 0);
    EXPECT_EQ(RecycleBin::recyclableCount(), 1u);
    notYet->recyclable = true;
    frame();
    frame();
    EXPECT_EQ(notYet->ended, 1);
    EXPECT_EQ(RecycleBin::recyclableCount() + RecycleBin::progressingCount(), 0u);
}

TEST_F(RecycleBinTest, DisposalThatReleasesOrReloadsOthersKeepsTheWalkWhole) {
    // An asset's disposal releases its bundle; a third request is loaded again meanwhile.
    auto bundle = ProbeLoadRequest::load("bundle");
    auto asset = ProbeLoadRequest::load("asset");
    auto reloaded = ProbeLoadRequest::load("reloaded");
    frame();
    asset->disposeStep = [&](ProbeLoadRequest&) {
        bundle->release();
        ProbeLoadRequest::load("reloaded");
    };
    asset->release();
    reloaded->release();
    frame();
    EXPECT_EQ(asset->disposals, 1);
    EXPECT_EQ(reloaded->disposals, 0) << "withdrawn in the middle of the walk";
    EXPECT_EQ(reloaded->referenceCount(), 1);
    EXPECT_EQ(bundle->disposals, 0) << "released during the walk: waits for the next pass";
    EXPECT_EQ(RecycleBin::recyclableCount(), 1u);
    frame();
    EXPECT_EQ(bundle->disposals, 1);
    EXPECT_EQ(reloaded->disposals, 0);
    EXPECT_EQ(RecycleBin::recyclableCount() + RecycleBin::progressingCount(), 0u);
}

TEST_F(RecycleBinTest, ItemWithdrawnDuringTheWalkLeavesTheOthersInPlace) {
    auto stillRecycling = std::make_shared<Recyclable>();
    stillRecycling->recyclingFrames = 100;
    auto withdrawing = std::make_shared<Recyclable>();
    auto last = std::make_shared<Recyclable>();
    withdrawing->onEnd = [&] { RecycleBin::cancelRecycle(stillRecycling.get()); };
    for (const auto& item : {stillRecycling, withdrawing, last}) RecycleBin::recycleAsync(item);
    frame();
    EXPECT_EQ(withdrawing->ended, 1);
    EXPECT_EQ(last->ended, 1) << "visited in the same walk";
    EXPECT_EQ(RecycleBin::progressingCount(), 0u);
    frames(2);
    EXPECT_EQ(stillRecycling->ended, 0);
}

// The bin counts the places it holds an item in, so that withdrawing an item it does not
// hold walks nothing: the count must follow queueing twice, withdrawing, disposal and
// queueing again after disposal.
TEST_F(RecycleBinTest, WithdrawalsFollowEveryPlaceAnItemIsQueuedIn) {
    auto twice = std::make_shared<Recyclable>();
    auto never = std::make_shared<Recyclable>();
    RecycleBin::recycleAsync(twice);
    RecycleBin::recycleAsync(twice);
    RecycleBin::cancelRecycle(never.get());
    RecycleBin::cancelRecycle(twice.get());
    EXPECT_EQ(RecycleBin::recyclableCount(), 1u) << "only the first occurrence goes";
    frame();
    EXPECT_EQ(twice->ended, 1);
    RecycleBin::cancelRecycle(twice.get());  // held nowhere any more
    RecycleBin::recycleAsync(twice);
    RecycleBin::cancelRecycle(twice.get());
    EXPECT_EQ(RecycleBin::recyclableCount(), 0u) << "queued again after disposal, withdrawn again";
    frames(2);
    EXPECT_EQ(twice->ended, 1);
}

}  // namespace
}  // namespace content::testing
