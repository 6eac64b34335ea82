// The start-up update from the player's side: first start, an update with new and changed
// bundles, the next start on the new content, a catalogue that needs a new application, and
// the hand-over when nothing is missing.
#include <gtest/gtest.h>

#include <regex>

#include "UpdateScenario.h"

namespace update_testing {
namespace {

class EndToEnd : public UpdateScenario {
protected:
    // Requests for files in nginx's access log, in order ("/file" paths).
    static std::vector<std::string> requested(const NginxServer& nginx) {
        std::vector<std::string> paths;
        std::ifstream log(nginx.certificatePath().parent_path() / "access.log");
        static const std::regex line(R"rx("GET (\S+) HTTP)rx");
        for (std::string text; std::getline(log, text);) {
            std::smatch match;
            if (std::regex_search(text, match, line)) paths.push_back(match[1]);
        }
        return paths;
    }
    static size_t count(const std::vector<std::string>& paths, const std::string& path) {
        return static_cast<size_t>(std::count(paths.begin(), paths.end(), path));
    }
};

TEST_F(EndToEnd, FirstStartThenAnUpdateDownloadsExactlyWhatIsMissingAndTheNextStartRunsIt) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    packBoth(nginx.port());

    // First start: the package's manifest is copied out, the server-only bundle offered.
    publish(nginx, server(1));
    auto v1 = content::Utility::loadFromJson<content::Versions>(readFile(package() / "Bundles/taptap/versions.json"));
    ASSERT_TRUE(v1);
    HostRun first = start();
    ASSERT_EQ(first.exitCode, 0) << describe(first);
    EXPECT_TRUE(fs::exists(downloadDir() / v1->versions()[0]->file));
    EXPECT_TRUE(contains(first.out, "资源更新完成，请重启游戏")) << describe(first);
    // Unsigned content over plain http is warned about, once per start.
    const std::string warning = "Content from http://127.0.0.1:" + std::to_string(nginx.port()) + "/updateInfo.json is not signed";
    EXPECT_EQ(first.err.find(warning), first.err.rfind(warning)) << describe(first);
    EXPECT_TRUE(contains(first.err, warning)) << describe(first);
    HostRun second = start();
    EXPECT_TRUE(contains(second.out, "game: content v1, notes: remote notes of version 1")) << describe(second);

    // Version 2 on the server.
    auto v2 = content::Utility::loadFromJson<content::Versions>(readFile(server(2) / "versions.json"));
    auto manifest2 = content::Utility::loadFromJson<content::Manifest>(readFile(server(2) / v2->versions()[0]->file));
    auto package1 = content::Utility::loadFromJson<content::PackageAssets>(readFile(package() / "Bundles/taptap/packageassets.json"));
    uint64_t missing = 0;
    std::set<std::string> expectedBundles;
    for (const auto& bundle : manifest2->manifestBundles()) {
        if (package1->contains(bundle.hash)) continue;  // unchanged and shipped with version 1
        missing += bundle.size;
        expectedBundles.insert("/" + bundle.file);
    }
    const auto oldFiles = snapshot(downloadDir());
    size_t logBefore = requested(nginx).size();
    publish(nginx, server(2));
    HostRun update = start();
    ASSERT_EQ(update.exitCode, 0) << describe(update);
    EXPECT_TRUE(contains(update.out, "发现新的资源内容(" + content::Utility::formatBytes(missing) + "), 立即更新？"))
        << describe(update);
    EXPECT_TRUE(contains(update.out, "资源更新完成，请重启游戏")) << describe(update);

    // Exactly the missing bundles were fetched, each once, and nothing else but the catalogue.
    auto paths = requested(nginx);
    std::vector<std::string> fetched(paths.begin() + static_cast<std::ptrdiff_t>(logBefore), paths.end());
    for (const auto& bundle : expectedBundles) EXPECT_EQ(count(fetched, bundle), 1u) << bundle;
    for (const auto& path : fetched)
        if (path.ends_with(".bundle")) {
            EXPECT_TRUE(expectedBundles.count(path)) << path << " was not missing";
        }

    // Files the new catalogue no longer uses are gone; the new list is stored.
    for (const auto& [file, hash] : oldFiles) {
        bool used = file == "versions.json" || file == v2->versions()[0]->file;
        for (const auto& bundle : manifest2->manifestBundles()) used = used || bundle.file == file;
        EXPECT_EQ(fs::exists(downloadDir() / file), used) << file;
    }
    EXPECT_EQ(readFile(downloadDir() / "versions.json"), readFile(server(2) / "versions.json"));
    EXPECT_TRUE(contentIsWhole());

    HostRun next = start();
    EXPECT_EQ(next.exitCode, 0) << describe(next);
    EXPECT_TRUE(contains(next.out, "game: content v2, notes: remote notes of version 2")) << describe(next);
    EXPECT_TRUE(onlyDataTouched());
}

TEST_F(EndToEnd, ACatalogueForANewApplicationShowsTheStoreMessage) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    packVersion(1, nginx.port(), {});
    packVersion(2, nginx.port(), {"1.3", 0, false});
    packageBefore = snapshot(package());
    publish(nginx, server(2));
    HostRun run = start([](HostLaunch& launch) {
        launch.arguments.push_back("--store-url");
        launch.arguments.push_back("https://store.example/game");
    });
    EXPECT_EQ(run.exitCode, 1) << describe(run);
    EXPECT_TRUE(contains(run.out, "本次更新需要下载最新安装包，请前往商店下载")) << describe(run);
    EXPECT_FALSE(fs::exists(downloadDir() / "versions.json"));
    EXPECT_TRUE(onlyDataTouched());
}

TEST_F(EndToEnd, NothingToDownloadHandsOverToTheGameAfterTheShaderLabel) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    packBoth(nginx.port());
    installVersion1(nginx);
    HostRun run = start();
    ASSERT_EQ(run.exitCode, 0) << describe(run);
    auto shaders = run.err.find("WarmupAllShaders,1");
    auto init = run.err.find("init:");
    ASSERT_NE(shaders, std::string::npos) << describe(run);
    ASSERT_NE(init, std::string::npos) << describe(run);
    EXPECT_LT(shaders, init);
    EXPECT_TRUE(contains(run.out, "正在为您加载资源...100%")) << describe(run);
    EXPECT_TRUE(contains(run.out, "game: content v1")) << describe(run);
    EXPECT_FALSE(contains(run.out, "立即更新")) << describe(run);
}

TEST_F(EndToEnd, AFrameLimitThatEndsARunInTheMiddleOfTheUpdateSaysSoAndFails) {
    NginxServer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    packBoth(nginx.port());
    publish(nginx, server(1));
    // The phases fill their bars over seconds of game time: 100 frames end inside them.
    HostRun cut = start([](HostLaunch& launch) {
        launch.arguments.push_back("--frames");
        launch.arguments.push_back("100");
    });
    EXPECT_EQ(cut.exitCode, 2) << describe(cut);
    EXPECT_TRUE(contains(cut.err, "gamehost: the game did not start: the content update had not ended after 100 frames (--frames)"))
        << describe(cut);
    HostRun whole = start();
    EXPECT_EQ(whole.exitCode, 0) << describe(whole);
    EXPECT_TRUE(contains(whole.out, "资源更新完成，请重启游戏")) << describe(whole);
}

}  // namespace
}  // namespace update_testing
