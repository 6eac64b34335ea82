// Names and paths that would leave the content directories: refused before anything is
// written, read, requested or deleted.
#include <gtest/gtest.h>

#include <filesystem>

#include "DownloadFixture.h"
#include "content/catalogue/Manifest.h"
#include "content/download/ContentPathGuard.h"
#include "content/download/RemoveRequest.h"
#include "content/request/RequestScheduler.h"

namespace content::testing {
namespace {

using EResult = DownloadRequestBase::EResult;

// Drives the name check, the downloader, clear(), manifest loading and file removal with paths
// that climb out of the download directory or pass through links. It then looks at the disk, the
// fake transport's list of sent requests and the log, because a Failed result alone would not show
// that nothing was written or deleted. The path comparison at the end is tested apart from the
// fixture, on plain strings.
class DownloadSafety : public DownloadFixture {
protected:
    // Nothing may appear anywhere under the scratch root but inside these two.
    std::vector<std::string> filesOutsideContentDirectories() const {
        std::vector<std::string> outside;
        // The walk does not descend into linked directories, which is the iterator's default.
        // Directories themselves are skipped, so an empty stray directory goes unreported here.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file()) continue;
            const std::string path = entry.path().string();
            if (!isDownloadTarget(path) && !path.starts_with((root / "outside").string() + "/sentinel"))
                outside.push_back(path);
        }
        return outside;
    }
};

TEST_F(DownloadSafety, UnsafeCatalogueNamesGetNoContent) {
    // The names cover parent steps, an absolute path, a backslash, a drive prefix, an empty
    // component, an empty name, URL query and fragment marks, and a control byte. The last hex
    // escape ends at the dot, so a single byte of value 1 follows the slash.
    for (const char* name : {"../evil.bin", "../../evil.bin", "/tmp/evil.bin", "a/../../evil.bin", "..\\evil.bin",
                             "C:evil.bin", "a//b", "", "x?y=../../z", "bundle#frag", "ok/\x01.bin"}) {
        std::string error;
        EXPECT_EQ(DownloadContent::getContentOfFile(name, "", 10, &error), nullptr) << name;
        EXPECT_TRUE(error.starts_with("Refused unsafe content file name: \"")) << error;
        EXPECT_EQ(error.find('\x01'), std::string::npos) << "control bytes are escaped";
    }
    EXPECT_EQ(DownloadContent::registeredCount(), 0u);

    // A name with a subdirectory, digits and an underscore must pass, or a check that refuses
    // everything would satisfy the loop above.
    auto ok = DownloadContent::getContentOfFile("sub/good_0123.bundle", "h", 10);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->url, url("sub/good_0123.bundle"));
    EXPECT_EQ(ok->savePath, savePath("sub/good_0123.bundle"));
}

TEST_F(DownloadSafety, SavePathOutsideTheDownloadDirectoriesFailsWithoutARequest) {
    // The URL would answer if asked, so the empty sent list below is due to the save path and not
    // to a missing reply.
    fake->serve(url("x"), "payload");
    const std::string escapes[] = {
        Assets::getDownloadDataPath("../../../outside/evil.bin"),  // built by plain concatenation
        (root / "outside" / "evil.bin").string(),
        Assets::downloadDataPath(),  // the directory itself
        "",
    };
    for (const std::string& target : escapes) {
        auto content = std::make_shared<DownloadContent>();
        content->url = url("x");
        content->savePath = target;
        auto request = Downloader::downloadAsync(content);
        ASSERT_TRUE(runUntilDone(request)) << target;
        EXPECT_EQ(request->result(), EResult::Failed);
        EXPECT_TRUE(request->error.starts_with("Refused to write outside the content directories: ")) << request->error;
    }
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_TRUE(filesOutsideContentDirectories().empty());
    // The walk reports regular files only; a directory created on the way to a refused file needs
    // this separate look.
    EXPECT_FALSE(std::filesystem::exists(root / "outside"));
}

TEST_F(DownloadSafety, TemporaryCacheIsAPlaceToDownloadTo) {
    fake->serve(url("versions.json"), "{}");
    auto content = DownloadContent::getContent(url("versions.json"), Assets::getTemporaryCachePath("versions.json"), "", 0);
    auto request = Downloader::downloadAsync(content);
    ASSERT_TRUE(runUntilDone(request));
    EXPECT_EQ(request->result(), EResult::Success) << request->error;
    EXPECT_EQ(readFile((root / "cache" / "versions.json").string()), "{}");
}

TEST_F(DownloadSafety, ClearingAContentNeverDeletesOutside) {
    const std::string sentinel = (root / "outside" / "sentinel").string();
    writeFile(sentinel, "keep");
    std::filesystem::create_directories(savePath(""));  // so that the ".." steps resolve
    auto content = std::make_shared<DownloadContent>();
    // Without the directory made above, this path would not resolve on disk, and the sentinel
    // would survive even if clear() tried to delete it.
    content->savePath = Assets::getDownloadDataPath("../../../outside/sentinel");
    content->clear();
    EXPECT_EQ(readFile(sentinel), "keep");
    EXPECT_TRUE(log.contains("Refused to write outside the content directories: \"" + content->savePath + "\""));
}

TEST_F(DownloadSafety, HostileManifestDoesNotLoadAndItsNamesReachNoPath) {
    // Truncated, wrongly typed and traversing catalogue files load as an empty manifest
    // (the corrupt file is deleted); nothing of them becomes a download.
    const std::string manifest = savePath("manifest.json");
    for (const char* text : {
             "{\"manifestBundles\":[{\"bundleName\":\"a\",\"file\":\"../../../outside/evil\",\"size\":3}]}",
             "{\"manifestBundles\":[{\"bundleName\":\"a\",\"file\":\"a.bundle\",\"size\":\"three\"}]}",
             "{\"manifestBundles\":[{\"bundleName\":\"a\",\"fi",
         }) {
        // Written anew each round because the load deletes it; otherwise the later texts would not
        // be parsed.
        writeFile(manifest, text);
        auto loaded = Utility::loadFromFile<Manifest>(manifest);
        EXPECT_TRUE(loaded->manifestBundles().empty()) << text;
        EXPECT_FALSE(exists(manifest)) << text;
    }
    EXPECT_TRUE(filesOutsideContentDirectories().empty());
}

TEST_F(DownloadSafety, LinksBelowTheDownloadDirectoryAreNeverFollowed) {
    namespace fs = std::filesystem;
    const fs::path outside = root / "outside";
    writeFile((outside / "sentinel").string(), "keep");
    writeFile((outside / "x.json").string(), "keep");
    fs::create_directories(savePath(""));
    // A link at a bundle's path, and a manifest name that passes through a linked directory.
    const std::string body = pattern(3000);
    auto bundle = served("a_0001.bundle", body);
    fs::create_symlink(outside / "sentinel", savePath("a_0001.bundle"));
    fs::create_directory_symlink(outside, savePath("link"));
    auto manifest = served("link/x.json", "{\"manifestBundles\":[]}");

    auto a = Downloader::downloadAsync(bundle);
    auto b = Downloader::downloadAsync(manifest);
    ASSERT_TRUE(runUntilDone(a) && runUntilDone(b));
    EXPECT_EQ(a->result(), EResult::Success) << a->error;
    // The sentinel behind the link holds 4 bytes; taking it for a partial download would send the
    // range bytes=4-.
    EXPECT_EQ(lastRange("a_0001.bundle"), "") << "a link is no partial file";
    EXPECT_FALSE(fs::is_symlink(savePath("a_0001.bundle")));
    EXPECT_EQ(readFile(savePath("a_0001.bundle")), body);
    EXPECT_EQ(b->result(), EResult::Failed);
    EXPECT_EQ(b->error, "Refused to follow a symbolic link on the way to " + savePath("link/x.json"));

    // Deletions through the link are refused: clearing the content, removing unused files,
    // discarding a corrupt catalogue file.
    manifest->clear();
    auto remove = std::make_shared<RemoveRequest>();
    remove->addDownloadedFile("link/x.json");
    remove->sendRequest();
    // Removal runs over frames, and the limit of 5 keeps a request that does not finish from
    // hanging the loop. What counts is the untouched x.json below.
    for (int i = 0; i < 5 && !remove->isDone(); ++i) frame();
    // Written by its real path but loaded through the link. A corrupt file directly in the
    // download directory is deleted on load, so its survival here shows that the link stopped the
    // deletion.
    writeFile((outside / "corrupt.json").string(), "{\"manifestBundles\":[{");
    Utility::loadFromFile<Manifest>(savePath("link/corrupt.json"));
    EXPECT_EQ(readFile((outside / "sentinel").string()), "keep");
    EXPECT_EQ(readFile((outside / "x.json").string()), "keep");
    EXPECT_TRUE(exists((outside / "corrupt.json").string()));
    EXPECT_TRUE(log.contains("Refused to follow a symbolic link on the way to " + savePath("link/x.json")));
}

struct GuardCase {
    std::string path;
    std::string directory;
    bool inside;
};

TEST(ContentPathGuard, IsInsideFoldsDotsAndComparesWholeComponents) {
    // Dots fold before the comparison: /d/Bundles/taptap/../../a.bin becomes /d/a.bin and is
    // outside, while one step less gives /d/Bundles/a.bin and is inside. The directory does not
    // count as inside itself. The last path is built with its length, 14, because a plain literal
    // would stop at the zero byte after 12 characters and pass as /d/Bundles/a.
    const GuardCase cases[] = {
        {"/d/Bundles/taptap/a.bin", "/d/Bundles", true},
        {"/d/Bundles/taptap/../a.bin", "/d/Bundles", true},
        {"/d/Bundles/taptap/../../a.bin", "/d/Bundles", false},
        {"/d/Bundles/../Bundles2/a.bin", "/d/Bundles", false},
        {"/d/Bundles2/a.bin", "/d/Bundles", false},  // a prefix of the text, not of the path
        {"/d/Bundles", "/d/Bundles", false},
        {"/d/Bundles/", "/d/Bundles", false},
        {"/d/Bundles//x/./y", "/d/Bundles/", true},
        {"/etc/passwd", "/d/Bundles", false},
        {"", "/d/Bundles", false},
        {"/d/Bundles/a", "", false},
        {std::string("/d/Bundles/a\0b", 14), "/d/Bundles", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isPathInside(c.path, c.directory), c.inside) << c.path << " in " << c.directory;
}

}  // namespace
}  // namespace content::testing
