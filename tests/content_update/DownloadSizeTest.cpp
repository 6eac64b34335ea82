// Sizing a catalogue's missing bundles and fetching exactly those.
#include <gtest/gtest.h>

#include <algorithm>

#include "UpdateFixture.h"
#include "content/batch/DownloadRequestBatch.h"
#include "content/batch/DownloadSizeRequest.h"
#include "content/catalogue/PackageAssets.h"

namespace content::testing {
namespace {

using EResult = Request::EResult;

class DownloadSize : public UpdateFixture {
protected:
    std::shared_ptr<DownloadSizeRequest> sized(std::shared_ptr<Versions> versions, EPackType type = EPackType::AllContentPack) {
        auto request = Assets::getDownloadSizeAsync(std::move(versions), type);
        EXPECT_TRUE(runUntil([&] { return request->isDone(); }));
        return request;
    }
};

TEST_F(DownloadSize, CountsWhatIsNeitherShippedNorDownloadedAndFetchesExactlyThat) {
    auto shipped = servedBundle("shipped_1.bundle", pattern(700, 1));
    auto present = servedBundle("present_2.bundle", pattern(800, 2));
    auto partial = servedBundle("partial_3.bundle", pattern(1000, 3));
    auto missing = servedBundle("missing_4.bundle", pattern(1536, 4));
    Assets::packageAssets()->setData({shipped.hash});
    writeFile(downloaded(present.file), pattern(800, 2));
    writeFile(downloaded(partial.file), pattern(1000, 3).substr(0, 400));

    auto request = sized(catalogue({shipped, present, partial, missing}));
    EXPECT_EQ(request->result(), EResult::Success);
    EXPECT_EQ(request->downloadSize, 600u + 1536u);
    EXPECT_EQ(request->contents().size(), 4u);

    auto batch = request->downloadAsync();
    ASSERT_TRUE(runUntil([&] { return batch->isDone(); }));
    EXPECT_EQ(batch->result(), DownloadRequestBase::EResult::Success) << batch->error;
    EXPECT_EQ(sentCount(shipped.file), 0u);
    EXPECT_EQ(sentCount(present.file), 0u);
    EXPECT_EQ(readFile(downloaded(partial.file)), pattern(1000, 3));
    EXPECT_EQ(readFile(downloaded(missing.file)), pattern(1536, 4));
    EXPECT_EQ(batch->downloadedBytes, 2536u);
    EXPECT_FLOAT_EQ(batch->progress, 1.0f);
}

TEST_F(DownloadSize, PackTypeSelectsItsOwnBundlesAndThoseOfEveryPack) {
    auto every = servedBundle("every.bundle", pattern(100), "");
    auto newbie = servedBundle("newbie.bundle", pattern(20), "NewbieContentPack");
    auto other = servedBundle("other.bundle", pattern(3), "OtherContentPack");
    auto versions = catalogue({every, newbie, other});
    struct Case {
        EPackType type;
        uint64_t size;
    };
    for (const Case& c : {Case{EPackType::AllContentPack, 123}, Case{EPackType::NewbieContentPack, 120},
                          Case{EPackType::OtherContentPack, 103}}) {
        auto request = sized(versions, c.type);
        EXPECT_EQ(request->downloadSize, c.size) << packTypeName(c.type);
    }
}

TEST_F(DownloadSize, NothingMissingGivesZeroAndABatchThatSucceedsAtItsFirstUpdate) {
    auto shipped = servedBundle("s.bundle", pattern(10));
    auto present = servedBundle("p.bundle", pattern(20));
    Assets::packageAssets()->setData({shipped.hash});
    writeFile(downloaded(present.file), pattern(20));
    auto request = sized(catalogue({shipped, present}));
    EXPECT_EQ(request->downloadSize, 0u);

    auto batch = request->downloadAsync();
    EXPECT_TRUE(batch->working().empty());
    frame();
    EXPECT_TRUE(batch->isDone());
    EXPECT_EQ(batch->result(), DownloadRequestBase::EResult::Success);
    EXPECT_TRUE(fake->sent().empty());
}

TEST_F(DownloadSize, OfflineAndSimulationCountNothing) {
    auto missing = servedBundle("m.bundle", pattern(50));
    for (bool offline : {true, false}) {
        Assets::setOfflineMode(offline);
        Assets::setSimulationMode(!offline);
        auto request = Assets::getDownloadSizeAsync(catalogue({missing}));
        frame();
        EXPECT_EQ(request->result(), EResult::Success);
        EXPECT_EQ(request->downloadSize, 0u);
        EXPECT_TRUE(request->contents().empty());
    }
}

TEST_F(DownloadSize, ASpentBudgetSpreadsTheCountOverFrames) {
    frame();  // the scheduler's start sets its budget
    RequestScheduler::setMaxUpdateTimeSlice(-1);  // every test of the budget finds it spent
    auto versions = catalogue({servedBundle("a.bundle", pattern(1)), servedBundle("b.bundle", pattern(2)),
                               servedBundle("c.bundle", pattern(3))});
    auto request = Assets::getDownloadSizeAsync(versions);
    std::vector<float> progress;
    for (int i = 0; i < 10 && !request->isDone(); ++i) {
        frame();
        progress.push_back(request->progress);
    }
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->downloadSize, 6u);
    // One bundle per frame.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 1.0f / 3), progress.end());
    EXPECT_NE(std::find(progress.begin(), progress.end(), 2.0f / 3), progress.end());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

}  // namespace
}  // namespace content::testing
