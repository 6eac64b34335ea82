// Deleting files of the download directory: only once no download runs, from the end of the
// list, a warning per deleted file, never a path outside the directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DownloadFixture.h"
#include "content/download/RemoveRequest.h"
#include "content/request/RequestScheduler.h"

namespace content::testing {
namespace {

using ::testing::ElementsAre;

// Drives a RemoveRequest frame by frame and checks both which files disappear and what the request
// reports. A request is filled first, then sent, and the frames that follow do the deleting. A
// download held open by the fake shows the waiting, and files left out of a list or lying outside
// the directory show what must survive.
class RemoveFiles : public DownloadFixture {
protected:
    RemoveFiles() { RequestScheduler::enable(); }

    // Turns names into save paths and returns the request unsent, so the caller decides when it
    // enters the scheduler.
    std::shared_ptr<RemoveRequest> removal(std::initializer_list<std::string> names) {
        auto request = std::make_shared<RemoveRequest>();
        for (const auto& name : names) request->addFile(savePath(name));
        return request;
    }
};

TEST_F(RemoveFiles, WaitsForDownloadsThenDeletesFromTheEndWithAWarningEach) {
    for (const char* name : {"a.bundle", "b.bundle", "c.bundle"}) writeFile(savePath(name), "x");
    auto download = Downloader::downloadAsync(held("running", "y"));
    // b.bundle is left out and must survive; missing.bundle was not written, so it counts towards
    // max and current, both 3, but gets no warning.
    auto request = removal({"a.bundle", "missing.bundle", "c.bundle"});
    request->sendRequest();

    frames(3);
    EXPECT_FALSE(request->isDone());
    EXPECT_TRUE(exists(savePath("a.bundle")));

    fake->finishHeld(url("running"));
    // The bound of ten frames makes a request that hangs fail the assertion below instead of
    // looping forever.
    for (int i = 0; i < 10 && !request->isDone(); ++i) frame();
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), Request::EResult::Success);
    EXPECT_EQ(request->max, 3);
    EXPECT_EQ(request->current(), 3);
    EXPECT_FALSE(exists(savePath("a.bundle")));
    EXPECT_TRUE(exists(savePath("b.bundle")));
    EXPECT_FALSE(exists(savePath("c.bundle")));
    EXPECT_THAT(log.texts(engine::LogSeverity::Warning),
                ElementsAre("Delete:" + savePath("c.bundle") + ".", "Delete:" + savePath("a.bundle") + "."));
}

TEST_F(RemoveFiles, EmptyListSucceedsAtOnce) {
    auto request = std::make_shared<RemoveRequest>();
    request->sendRequest();
    frame();
    EXPECT_EQ(request->result(), Request::EResult::Success);
}

TEST_F(RemoveFiles, PathsOutsideTheDownloadDirectoryAreRefusedAndTheRestDeleted) {
    const std::string outside = (root / "data" / "keep.txt").string();
    const std::string cached = (root / "cache" / "keep.json").string();
    writeFile(outside, "keep");
    writeFile(cached, "keep");
    writeFile(savePath("old.bundle"), "x");
    auto request = std::make_shared<RemoveRequest>();
    request->addFile(Assets::getDownloadDataPath("../../keep.txt"));
    request->addFile(cached);
    request->addFile(savePath("old.bundle"));
    // A name that climbs out of the directory is turned down on adding, while one without a file
    // behind it is accepted.
    EXPECT_FALSE(request->addDownloadedFile("../../keep.txt"));
    EXPECT_TRUE(request->addDownloadedFile("gone.bundle"));
    request->sendRequest();
    for (int i = 0; i < 5 && !request->isDone(); ++i) frame();

    ASSERT_TRUE(request->isDone());
    // Failed does not mean that nothing was deleted: old.bundle goes although the list also holds
    // a refused path.
    EXPECT_EQ(request->result(), Request::EResult::Failed);
    EXPECT_EQ(request->error(), "Refused to delete outside the download directory: \"" + cached + "\"");
    EXPECT_EQ(readFile(outside), "keep");
    EXPECT_EQ(readFile(cached), "keep");
    EXPECT_FALSE(exists(savePath("old.bundle")));
}

}  // namespace
}  // namespace content::testing
