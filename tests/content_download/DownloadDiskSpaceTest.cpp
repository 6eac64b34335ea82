// A disk that fills up while a file downloads: the failure says why, and the partial file
// goes when keeping it would leave less than the margin free, so that the player's saves
// still fit. The full disk is acted out (engine::disk), so nothing needs mounting.
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "content/config/TransferLimits.h"
#include "engine/file/Disk.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;

class DownloadDiskSpace : public DownloadFixture {};

TEST_F(DownloadDiskSpace, AFullDiskSaysSoAndThePartialFileGoesWhenItWouldCrowdTheDisk) {
    struct Case {
        const char* file;
        uint64_t margin;
        bool partialKept;
    };
    const Case cases[] = {{"crowded.bundle", 16 << 20, false}, {"resumable.bundle", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TransferLimits limits;
        limits.freeSpaceMarginBytes = c.margin;
        setTransferLimits(limits);
        engine::disk::simulateFreeBytes(500);
        auto request = Downloader::downloadAsync(served(c.file, pattern(3000)));
        ASSERT_TRUE(runUntilDone(request));

        const std::string error = "Cannot write " + savePath(c.file) + ": No space left on device";
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_EQ(request->error, error);
        EXPECT_TRUE(log.contains("Download of " + url(c.file) + " failed: " + error));
        if (c.partialKept) {
            EXPECT_EQ(readFile(savePath(c.file)), pattern(3000).substr(0, 500));
        } else {
            EXPECT_FALSE(exists(savePath(c.file)));
            EXPECT_TRUE(log.contains("Dropped the partial download " + savePath(c.file) +
                                     ": 0 B free on the disk, 16 MB must stay free"));
        }
    }
}

}  // namespace
}  // namespace content::testing
