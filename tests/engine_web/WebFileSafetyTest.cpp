// File targets on a disk that is not what it should be: symbolic links planted below the
// target's directory, and a full disk. Answers come from the in-memory transport; they go
// through the same storage rules as real ones.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/file/ConfinedPath.h"
#include "engine/file/Disk.h"
#include "engine/hash/Digest.h"
#include "engine/hash/Md5.h"
#include "engine/web/FakeWebTransport.h"
#include "WebTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::FakeWebTransport;
using engine::WebFileMode;
using engine::WebRequest;
using engine::WebResult;
using ::testing::HasSubstr;
using namespace webtest;

// Downloads into a directory where links or a lack of space get in the way, and checks both the
// files and the digests computed during the write. The fixture serves a 5000-byte body from the
// fake transport and places a file outside the download directory that must keep its content.
// Tests go through fetch, which confines the target to the download directory, sends and polls
// once. The link tests then look at both sides of the link, while the hash tests compare the
// request's digests with those of the bytes on disk.
class WebFileSafetyTest : public WebTest {
protected:
    WebFileSafetyTest() {
        engine::WebRequests::setTransport(fake);
        fake->serve("http://cdn/a.bundle", body);
        writeFile(outside / "target", "keep");
        fs::create_directories(downloads);
    }
    // The simulated free space is global state and outlives the fixture, so it is lifted here or
    // later tests would run into a full disk.
    ~WebFileSafetyTest() override { engine::disk::simulateFreeBytes(std::nullopt); }

    std::shared_ptr<WebRequest> fetch(const fs::path& path, WebFileMode mode, const std::string& url = "http://cdn/a.bundle",
                                      bool sha256 = false) {
        auto request = WebRequest::get(url);
        // The third argument is the directory the target must stay below. Links are refused from
        // there on down.
        request->downloadToFile(path.string(), mode, downloads.string());
        request->hashBody(sha256);
        request->send();
        // One poll finishes a small body. A large one that is hashed on another thread may still
        // be open on return, so its caller has to wait.
        engine::WebRequests::poll();
        return request;
    }

    std::shared_ptr<FakeWebTransport> fake = std::make_shared<FakeWebTransport>();
    const std::string body = patternBytes(5000);
    fs::path downloads = directory / "downloads";
    fs::path outside = directory / "outside";
};

TEST_F(WebFileSafetyTest, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
    for (WebFileMode mode : {WebFileMode::Replace, WebFileMode::Append}) {
        SCOPED_TRACE(mode == WebFileMode::Replace ? "replace" : "append");
        const fs::path target = downloads / "a.bundle";
        // Removes the name itself and does not follow a link. The second round finds the regular
        // file left by the first, and create_symlink would fail on an existing name.
        fs::remove(target);
        fs::create_symlink(outside / "target", target);
        auto request = fetch(target, mode);
        EXPECT_EQ(request->result(), WebResult::Success) << request->error();
        // Followed through the link, the target would look like a partial file of four bytes,
        // "keep", and Append would ask for bytes=4-.
        EXPECT_EQ(fake->sent().back().header("Range"), "") << "a link is no partial file to resume";
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(readFile(target), body);
        EXPECT_EQ(readFile(outside / "target"), "keep");
    }
}

TEST_F(WebFileSafetyTest, ALinkedDirectoryOnTheWayIsRefused) {
    // The path below reads as if it lay inside downloads, but it leads to outside/x, so comparing
    // path strings alone would not catch it.
    fs::create_directory_symlink(outside, downloads / "link");
    auto request = fetch(downloads / "link" / "x", WebFileMode::Replace);
    EXPECT_EQ(request->result(), WebResult::DataError);
    EXPECT_EQ(request->error(), "Refused to follow a symbolic link on the way to " + (downloads / "link" / "x").string());
    EXPECT_FALSE(fs::exists(outside / "x"));

    // Deleting and measuring through it are refused alike; a link in the last place goes itself.
    writeFile(outside / "x", "keep");
    std::string error;
    // The file now exists behind the link, so the refusal cannot come from a missing file.
    EXPECT_FALSE(engine::confined::removeFile(downloads.string(), (downloads / "link" / "x").string(), &error));
    EXPECT_THAT(error, HasSubstr("Refused to follow a symbolic link"));
    // Measured through the link the size would be 4, so no value at all shows that the link was
    // not followed.
    EXPECT_EQ(engine::confined::fileSize(downloads.string(), (downloads / "link" / "x").string()), std::nullopt);
    EXPECT_TRUE(engine::confined::removeFile(downloads.string(), (downloads / "link").string()));
    EXPECT_EQ(readFile(outside / "x"), "keep");
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(WebFileSafetyTest, AFullDiskIsADataErrorThatSaysSo) {
    // Of the 5000 bytes 1000 fit. They are written, and the rest fails with the system's text for
    // a full disk.
    engine::disk::simulateFreeBytes(1000);
    const fs::path target = downloads / "a.bundle";
    auto request = fetch(target, WebFileMode::Replace);
    EXPECT_EQ(request->result(), WebResult::DataError);
    EXPECT_EQ(request->error(), "Cannot write " + target.string() + ": No space left on device");
    EXPECT_EQ(fs::file_size(target), 1000u) << "what fitted stays, for a later resume";
    // Writes use up the simulated space: 1000 free minus 1000 written leaves 0.
    EXPECT_EQ(engine::disk::freeBytes(target.string()), 0u);
}

TEST_F(WebFileSafetyTest, TheBodyIsHashedAsItIsWritten) {
    auto fresh = fetch(downloads / "a.bundle", WebFileMode::Replace);
    std::string failure;
    // The MD5 is there without being asked for, since fetch passes false for the SHA-256 here.
    // Reading the file back proves that the hashed bytes are the stored ones.
    EXPECT_EQ(fresh->bodyMd5(), engine::Md5::ofFile((downloads / "a.bundle").string(), failure));

    // A resumed body is only the file's tail: its digest is of those bytes.
    writeFile(downloads / "b.bundle", body.substr(0, 1000));
    auto resumed = fetch(downloads / "b.bundle", WebFileMode::Append);
    EXPECT_EQ(resumed->bodyOffset(), 1000u);
    // Covers bytes 1000 to 4999, the 4000 that came with the resume. A caller who needs the digest
    // of the whole file must hash the file itself.
    engine::Md5 tail;
    tail.update(body.data() + 1000, body.size() - 1000);
    EXPECT_EQ(resumed->bodyMd5(), tail.finish());
}

TEST_F(WebFileSafetyTest, TheSha256IsTakenFromTheSameBytesWhenAsked) {
    // A small body is hashed on the transport's thread, a large one beside it.
    fake->serve("http://cdn/big.bundle", patternBytes(600 << 10));
    for (const char* name : {"a.bundle", "big.bundle"}) {
        SCOPED_TRACE(name);
        const fs::path target = downloads / name;
        auto request = fetch(target, WebFileMode::Replace, std::string("http://cdn/") + name, true);
        // Needed for the large file, whose digest may not be ready after the single poll in fetch.
        ASSERT_TRUE(waitDone(request));
        ASSERT_EQ(request->result(), WebResult::Success);
        std::string failure;
        EXPECT_EQ(request->bodyMd5(), engine::Md5::ofFile(target.string(), failure));
        EXPECT_EQ(request->bodySha256(), engine::Digest::ofFile(engine::Digest::Kind::Sha256, target.string(), failure));
    }
    EXPECT_EQ(fetch(downloads / "c.bundle", WebFileMode::Replace)->bodySha256(), "") << "not asked for";
}

}  // namespace
