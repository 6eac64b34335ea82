// The start-up update screen's flow: every end it can reach, what it leaves on disk, and
// what it shows on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HotUpdateFixture.h"
#include "content/update/VersionsRequest.h"
#include "engine/app/Application.h"
#include "engine/file/Disk.h"
#include "resource/loader/AddressableMgr.h"

namespace resource::testing {
namespace {

using EStatue = HotUpdate::EStatue;

// The bundles are declared before the catalogues because members are initialised in declaration
// order and v1 and v2 copy them. Differing sizes and seeds give each bundle its own hash, and so
// its own file name.
class HotUpdateTest : public HotUpdateFixture {
protected:
    // Version 1: "base" with a shipped bundle and a downloaded one (already on disk).
    // Version 2: "base" keeps the shipped bundle, drops the downloaded one, adds a new one.
    BundleFile shipped{"shared", bytesOf(700, 1)};
    BundleFile dropped{"old", bytesOf(900, 2)};
    BundleFile added{"fresh", bytesOf(1536, 3)};
    // The fields are header, timestamp and groups, each group being a name, its minVer and its
    // bundles. The timestamp makes a list newer: 2000 in v2 against 1000 here.
    Catalogue v1{"1.2", 1000, {{"base", 1, {shipped, dropped}}}};
    Catalogue v2{"1.2", 2000, {{"base", 2, {shipped, added}}}};

    // Disk and server are filled before start(), so the content system finds a complete version 1
    // on the device and version 2 waiting on the server.
    void prepareUpdate() {
        writePackage(v1, {shipped});
        writeFile(downloaded(dropped.file()), dropped.bytes);
        serve(v2);
        start();
    }
};

TEST_F(HotUpdateTest, AnUpdateDownloadsWhatIsMissingStoresTheListDeletesWhatItNoLongerUsesAndAsksForARestart) {
    prepareUpdate();
    ASSERT_TRUE(runUntilBox());
    // Only the new bundle is counted: 1536 / 1024 = 1.5 KB. The shipped one is already in the
    // package.
    EXPECT_EQ(boxText(), "发现新的资源内容(1.5 KB), 立即更新？");
    // The state changes as soon as the question is shown, before any bundle has been asked for.
    EXPECT_EQ(screen->_statue, EStatue::Downlaoding);
    frames(30);
    EXPECT_FALSE(exists(downloaded(added.file())));  // nothing moves before the answer

    press();
    EXPECT_FALSE(boxShown());
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(boxText(), "资源更新完成，请重启游戏");
    EXPECT_EQ(screen->_statue, EStatue::Downlaoded);

    EXPECT_EQ(readFile(downloaded(added.file())), added.bytes);
    // Both versions use this bundle, and the copy in the package satisfies version 2 as well.
    EXPECT_EQ(sentCount(shipped.file()), 0u);
    EXPECT_FALSE(exists(downloaded(dropped.file())));
    EXPECT_FALSE(exists(downloaded(v1.groups[0].version().file)));  // the old manifest
    EXPECT_TRUE(exists(downloaded(v2.groups[0].version().file)));
    // The list is stored byte for byte as the server sent it.
    EXPECT_EQ(readFile(downloaded("versions.json")), v2.bytes());
    EXPECT_EQ(content::Assets::versions()->timestamp, 2000);
    EXPECT_TRUE(log.contains("收集未使用的文件:" + dropped.file()));
    EXPECT_TRUE(log.contains("资源更新完成，请重启游戏"));
    EXPECT_EQ(screen->resourcesVersionText->text(), "资源版本：1.2.2");
    EXPECT_EQ(screen->appVersionTex->text(), "程序版本：1.2.0");
    // After an update the screen asks for a restart in place of handing over to the game.
    EXPECT_EQ(handOvers, 0);

    press();
    frame();
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_EQ(engine::Application::exitCode(), HotUpdate::kExitRestart);
}

TEST_F(HotUpdateTest, TheNextStartRunsTheStoredCatalogueWithNothingToDownload) {
    prepareUpdate();
    ASSERT_TRUE(runUntilBox());
    press();
    ASSERT_TRUE(runUntilFinished());
    ASSERT_EQ(screen->_statue, EStatue::Downlaoded);

    // The disk survives this call, and so does the fake server with its record of requests, hence
    // the count taken next: only requests after it belong to the second start. The hand-over
    // counter does go back to 0.
    restartProcess();
    size_t sentBefore = fake->sent().size();
    start();
    ASSERT_TRUE(runUntilFinished()) << boxText();
    EXPECT_TRUE(screen->handedOver());
    EXPECT_EQ(handOvers, 1);
    EXPECT_EQ(content::Assets::versions()->timestamp, 2000);
    EXPECT_TRUE(AddressableMgr::isInitShader());
    // From the server only the check: no bundle and no manifest is fetched again.
    for (size_t i = sentBefore; i < fake->sent().size(); ++i)
        if (fake->sent()[i].url.starts_with(kServer)) {
            EXPECT_THAT(fake->sent()[i].url, ::testing::AnyOf(url("updateInfo.json"), url("versions_2.json")));
        }
}

TEST_F(HotUpdateTest, NothingToDownloadLoadsTheShadersThenHandsOverAfterTheLastPhase) {
    writePackage(v1, {shipped});
    writeFile(downloaded(dropped.file()), dropped.bytes);
    // The server offers the very catalogue the package carries, with the same timestamp of 1000,
    // so there is neither a newer list to store nor a bundle to fetch.
    serve(v1, "versions_1.json");
    start();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_TRUE(screen->handedOver());
    EXPECT_EQ(handOvers, 1);
    // The flow went through without a question or a closing box.
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(screen->tipsText->text(), "正在为您加载资源...100%");
    EXPECT_TRUE(AddressableMgr::isInitShader());
    EXPECT_FALSE(exists(downloaded("versions.json")));  // the server's list is not stored
}

TEST_F(HotUpdateTest, ANewerCatalogueWhoseFilesAreAllHereIsStoredRatherThanIgnored) {
    // An earlier start downloaded version 2 and ended before it stored the list.
    writePackage(v1, {shipped});
    writeFile(downloaded(dropped.file()), dropped.bytes);
    writeFile(downloaded(added.file()), added.bytes);
    // The manifest is put on disk along with the bundle; with both there, version 2 lacks nothing
    // but its stored list.
    writeFile(downloaded(v2.groups[0].version().file), v2.groups[0].manifestBytes());
    serve(v2);
    start();
    // No press comes before this: with nothing to download there is no question, and the screen
    // runs straight to the restart box.
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(boxText(), "资源更新完成，请重启游戏");
    EXPECT_EQ(sentCount(added.file()), 0u);
    EXPECT_EQ(readFile(downloaded("versions.json")), v2.bytes());
    // Storing the newer list is followed by the usual clean-up, even though nothing was
    // downloaded.
    EXPECT_FALSE(exists(downloaded(dropped.file())));
    EXPECT_EQ(handOvers, 0);
}

TEST_F(HotUpdateTest, AServerCatalogueForAnotherApplicationVersionAsksForANewPackage) {
    struct Case {
        const char* header;
        const char* application;
        bool newPackage;
    };
    // The first two numbers decide. 1.3 against 1.2.9 differs in the second and 2.2 against 1.2 in
    // the first, so both need a new package; 1.2.7 against 1.2.0 differs only in the third and
    // stays compatible.
    for (const Case& c : {Case{"1.3", "1.2.9", true}, Case{"2.2", "1.2", true}, Case{"1.2.7", "1.2.0", false}}) {
        SCOPED_TRACE(std::string(c.header) + " against " + c.application);
        // Each case restarts before the folder is removed, so that neither state in memory nor
        // files from the previous case reach the next.
        restartProcess();
        fs::remove_all(root);
        // The copy keeps version 1's groups, so all its files are already on the device; only the
        // header and the timestamp differ.
        Catalogue server = v1;
        server.header = c.header;
        server.timestamp = 3000;
        writePackage(v1, {shipped}, c.application);
        writeFile(downloaded(dropped.file()), dropped.bytes);
        serve(server, "versions_3.json");
        HotUpdate::setStoreAddress("https://store.test/game");
        start();
        ASSERT_TRUE(runUntilFinished());
        if (c.newPackage) {
            EXPECT_EQ(boxText(), "本次更新需要下载最新安装包，请前往商店下载");
            EXPECT_EQ(screen->_statue, EStatue::DownloadApp);
            press();
            EXPECT_EQ(engine::Application::lastOpenedURL(), "https://store.test/game");
            EXPECT_TRUE(engine::Application::quitRequested());
        } else {
            // Compatible, and newer with nothing to fetch: stored, and a restart asked for.
            EXPECT_EQ(screen->_statue, EStatue::Downlaoded) << boxText();
            EXPECT_TRUE(exists(downloaded("versions.json")));
        }
    }
}

TEST_F(HotUpdateTest, ServerFailuresEndInAnErrorBoxAndLeaveTheContentAlone) {
    struct Case {
        const char* name;
        std::function<void(engine::FakeWebTransport&)> breakServer;
        std::string text;
    };
    // Kept as bytes so that the cases can alter the list and work out the expected hash or length
    // from the same text.
    const std::string list = v2.bytes();
    std::vector<Case> cases{
        {"update information 500",
         [](engine::FakeWebTransport& server) {
             engine::FakeWebTransport::Answer answer;
             answer.status = 500;
             answer.reason = "Internal Server Error";
             server.answer(std::string(kServer) + "/updateInfo.json", answer);
         },
         "更新文件出错！错误代码HTTP/1.1 500 Internal Server Error"},
        {"list hash",
         [&](engine::FakeWebTransport& server) { server.serve(url("versions_2.json"), list.substr(0, list.size() - 1) + " "); },
         "检测版本信息出错！错误代码download hash " + md5(list.substr(0, list.size() - 1) + " ") + " mismatch " +
             md5(list) + " "},
        // A list that arrived but cannot be used is a failed download.
        {"manifest missing",
         [&](engine::FakeWebTransport& server) {
             engine::FakeWebTransport::Answer gone;
             gone.status = 404;
             gone.reason = "Not Found";
             // The list itself arrives whole, so this fails one step later than the cases above
             // and ends in the download text, not the version check text.
             server.answer(url(v2.groups[0].version().file), gone);
         },
         "资源下载出错，请重启游戏！"},
        {"no manifest named", [&](engine::FakeWebTransport&) { serve(Catalogue{"1.2", 2000, {}}); }, "资源下载出错，请重启游戏！"},
        {"update information far too long",
         [](engine::FakeWebTransport& server) {
             // (2 << 20) + 1 is 2097153 bytes, against the limit of 1 << 20, or 1048576, that the
             // message names.
             server.serve(std::string(kServer) + "/updateInfo.json", std::string((2 << 20) + 1, ' '));
         },
         "更新文件出错！错误代码Answer of 2097153 bytes over the limit of 1048576 bytes"},
        {"list longer than the update information says",
         [&](engine::FakeWebTransport& server) { server.serve(url("versions_2.json"), list + std::string(1000, ' ')); },
         "检测版本信息出错！错误代码Download size " + std::to_string(list.size() + 1000) + " mismatch to " +
             std::to_string(list.size())},
        {"a disk too full for the manifests",  // refused before anything is fetched (the reason is logged)
         [](engine::FakeWebTransport&) { engine::disk::simulateFreeBytes(1 << 20); }, "资源下载出错，请重启游戏！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restartProcess();
        fs::remove_all(root);
        writePackage(v1, {shipped});
        writeFile(downloaded(dropped.file()), dropped.bytes);
        // Serving version 2 again replaces the answers the previous case spoiled. The case's own
        // change has to come after it, or it would be overwritten in turn.
        serve(v2);
        c.breakServer(*fake);
        start();
        ASSERT_TRUE(runUntilFinished());
        EXPECT_EQ(boxText(), c.text);
        EXPECT_EQ(screen->_statue, EStatue::Error);
        EXPECT_TRUE(log.contains(c.text));
        // Whatever went wrong, the old bundle stays and no list is stored, so the next start still
        // has a working version 1.
        EXPECT_TRUE(exists(downloaded(dropped.file())));
        EXPECT_FALSE(exists(downloaded("versions.json")));
        press();
        EXPECT_EQ(engine::Application::exitCode(), HotUpdate::kExitError);
    }
}

TEST_F(HotUpdateTest, AFailedDownloadShowsTheErrorAndKeepsTheOldCatalogueAndItsFiles) {
    writePackage(v1, {shipped});
    writeFile(downloaded(dropped.file()), dropped.bytes);
    serve(v2);
    engine::FakeWebTransport::Answer gone;
    gone.status = 404;
    gone.reason = "Not Found";
    // Only the bundle is gone. The list and its manifest still arrive, so the question is asked as
    // usual and the failure comes after the answer.
    fake->answer(url(added.file()), gone);
    start();
    ASSERT_TRUE(runUntilBox());
    press();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(boxText(), "资源下载出错，请重启游戏！");
    EXPECT_EQ(screen->tipsText->text(), "加载失败");
    EXPECT_EQ(screen->_statue, EStatue::Error);
    EXPECT_EQ(log.texts(engine::LogSeverity::Error).back(), "资源下载出错，请重启游戏！");
    EXPECT_EQ(sentCount(added.file()), 3u);  // the batch's two group retries
    EXPECT_TRUE(exists(downloaded(dropped.file())));
    EXPECT_FALSE(exists(downloaded("versions.json")));
    // The catalogue in memory also stays at version 1, matching what is on disk.
    EXPECT_EQ(content::Assets::versions()->timestamp, 1000);
}

TEST_F(HotUpdateTest, ACatalogueThatCannotBeStoredDeletesNothing) {
    prepareUpdate();
    // A file cannot be written where a directory of that name stands, so the download succeeds and
    // storing the list fails.
    fs::create_directories(downloaded("versions.json"));  // a directory where the list goes
    ASSERT_TRUE(runUntilBox());
    press();
    ASSERT_TRUE(runUntilFinished());
    EXPECT_EQ(boxText(), "资源下载出错，请重启游戏！");
    // Unused files may go only once the new list is stored. Deleting first would leave version 1,
    // still the current one, without a bundle it needs.
    EXPECT_TRUE(exists(downloaded(dropped.file())));
    EXPECT_EQ(content::Assets::versions()->timestamp, 1000);
}

TEST_F(HotUpdateTest, AChangedManifestWithUnchangedBundlesDeletesOnlyTheOldManifest) {
    // Version 1 with a newer timestamp and another minVer, which gives the manifest a new file
    // name while the bundles stay as they are.
    Catalogue renamed = v1;
    renamed.timestamp = 2000;
    renamed.groups[0].minVer = 9;  // same bundles, a new manifest file
    Catalogue withExtra = renamed;
    // The extra group brings a bundle the device lacks, so there is something to download and the
    // question box appears.
    withExtra.groups.push_back({"extra", 1, {added}});
    writePackage(v1, {shipped});
    writeFile(downloaded(dropped.file()), dropped.bytes);
    serve(withExtra);
    start();
    ASSERT_TRUE(runUntilBox());
    press();
    ASSERT_TRUE(runUntilFinished());
    ASSERT_EQ(screen->_statue, EStatue::Downlaoded) << boxText();
    EXPECT_FALSE(exists(downloaded(v1.groups[0].version().file)));
    EXPECT_TRUE(exists(downloaded(renamed.groups[0].version().file)));
    // The new manifest still lists this bundle, so it must outlive the manifest that first named
    // it.
    EXPECT_TRUE(exists(downloaded(dropped.file())));
    EXPECT_EQ(log.count("收集未使用的文件:"), 1u);  // the old manifest only
    EXPECT_TRUE(log.contains("收集未使用的文件:" + v1.groups[0].version().file));
}

TEST_F(HotUpdateTest, TheSpeedTextChangesAtMostOncePerSecondOfGameTime) {
    writePackage(v1, {shipped});
    serve(v2);
    BundleFile big{"big", bytesOf(400000, 9)};
    Catalogue large = v2;
    large.groups[0].bundles.push_back(big);
    // This replaces the list served above under the same file name, now with a bundle of 400000
    // bytes, large enough to spread over many frames.
    serve(large);
    engine::FakeWebTransport::Answer held;
    held.body = big.bytes;
    held.held = true;
    // A held answer gives out its body only through deliver(). It is set after serve(), which
    // would otherwise put the plain answer in its place.
    fake->answer(url(big.file()), held);
    start();
    ASSERT_TRUE(runUntilBox());
    press();
    std::vector<std::pair<double, std::string>> changes;
    for (int i = 0; i < 200 && !screen->finished(); ++i) {
        // The portions grow by 37 bytes, 1000, 1037, 1074 and so on, so the measured speed keeps
        // changing and the text has cause to change too. 123 such portions add up to 400611 bytes,
        // more than the bundle holds, so the download can end within the 200 passes.
        fake->deliver(url(big.file()), 1000 + static_cast<size_t>(i) * 37);
        frame();
        // Only a text that differs from the last one is noted, with the game time of the frame
        // that showed it.
        if (changes.empty() || changes.back().second != screen->bandwidthChange)
            changes.emplace_back(engine::Time::time(), screen->bandwidthChange);
    }
    ASSERT_GE(changes.size(), 3u);
    // The first entry is merely what was showing when recording began, so the gap after it proves
    // nothing and the check starts with the second and third. That is why three entries are
    // required. The 1e-6 allows for rounding in summed frame times.
    for (size_t i = 2; i < changes.size(); ++i) EXPECT_GT(changes[i].first - changes[i - 1].first, 1.0 - 1e-6);
    EXPECT_THAT(screen->tipsText->text(), ::testing::StartsWith("正在为您下载资源包...本次下载"));
    EXPECT_THAT(screen->tipsText->text(), ::testing::HasSubstr("，速度"));
    EXPECT_THAT(screen->tipsText->text(), ::testing::EndsWith("/s "));
}

}  // namespace
}  // namespace resource::testing
