// The update when things go wrong: the server down or failing, a version list or bundle
// that is not what the catalogue says, a connection cut mid-file, a full disk. After each
// the content on the device is whole, and once the fault is gone the game starts.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include "FolderServer.h"
#include "UpdateScenario.h"

namespace update_testing {
namespace {

class Faults : public UpdateScenario {
protected:
    // Version 1 installed from `server` (serving version 1's files), then version 2 published.
    void installThenPublishVersion2(FolderServer& server) {
        packBoth(server.port());
        server.setFolder(this->server(1));
        HostRun first = start();
        ASSERT_TRUE(contains(first.out, "资源更新完成，请重启游戏")) << describe(first);
        server.setFolder(this->server(2));
    }

    // The fault is gone: the update goes through and the next start runs version 2.
    void expectRecovery() {
        HostRun update = start();
        ASSERT_EQ(update.exitCode, 0) << describe(update);
        ASSERT_TRUE(contains(update.out, "资源更新完成，请重启游戏")) << describe(update);
        HostRun next = start();
        EXPECT_TRUE(contains(next.out, "game: content v2, notes: remote notes of version 2")) << describe(next);
        EXPECT_TRUE(contentIsWhole());
        EXPECT_TRUE(onlyDataTouched());
    }

    // A failed update left version 1 whole and in force.
    void expectVersion1Intact() {
        EXPECT_EQ(deviceCatalogue().versions().at(0)->minVer, 1);
        EXPECT_TRUE(contentIsWhole());
        EXPECT_TRUE(onlyDataTouched());
    }

    static std::string boxLine(const HostRun& run, std::string_view start) {
        auto at = run.out.find(start);
        if (at == std::string::npos) return {};
        return run.out.substr(at, run.out.find('\n', at) - at);
    }
};

TEST_F(Faults, AServerThatRefusesConnectionsEndsInTheErrorBox) {
    packBoth(FaultServer::unusedPort());
    HostRun run = start();
    EXPECT_EQ(run.exitCode, 1) << describe(run);
    EXPECT_TRUE(contains(run.out, "更新文件出错！错误代码")) << describe(run);
    EXPECT_FALSE(fs::exists(downloadDir() / "versions.json"));
    auto list = deviceCatalogue();
    ASSERT_EQ(list.versions().size(), 1u);
    EXPECT_EQ(md5(readFile(downloadDir() / list.versions()[0]->file)), list.versions()[0]->hash);  // copied out whole
    EXPECT_TRUE(onlyDataTouched());
}

TEST_F(Faults, AServerThatIsDownOrAnswers500) {
    FolderServer server(root);
    installThenPublishVersion2(server);

    server.setFault(FolderServer::Fault::CloseAtOnce);
    HostRun down = start();
    EXPECT_EQ(down.exitCode, 1) << describe(down);
    EXPECT_TRUE(contains(down.out, "更新文件出错！错误代码")) << describe(down);
    expectVersion1Intact();

    server.setFault(FolderServer::Fault::Error500);
    HostRun broken = start();
    EXPECT_EQ(boxLine(broken, "更新文件出错"), "更新文件出错！错误代码HTTP/1.1 500 Internal Server Error") << describe(broken);
    expectVersion1Intact();

    // Only the bundles fail: the batch retries them twice, then the download error.
    server.setFaultSuffix(".bundle");
    size_t before = server.requests().size();
    HostRun bundles = start();
    EXPECT_EQ(bundles.exitCode, 1) << describe(bundles);
    EXPECT_TRUE(contains(bundles.out, "资源下载出错，请重启游戏！")) << describe(bundles);
    EXPECT_TRUE(contains(bundles.err, "[error] 资源下载出错，请重启游戏！")) << describe(bundles);
    std::map<std::string, int> attempts;
    auto requests = server.requests();
    for (size_t i = before; i < requests.size(); ++i)
        if (requests[i].target.ends_with(".bundle")) ++attempts[requests[i].target];
    ASSERT_FALSE(attempts.empty());
    for (const auto& [target, count] : attempts) EXPECT_EQ(count, 3) << target;
    expectVersion1Intact();

    server.setFault(FolderServer::Fault::None);
    expectRecovery();
}

TEST_F(Faults, AVersionListWhoseHashDiffersShowsTheMismatchText) {
    FolderServer server(root);
    installThenPublishVersion2(server);
    // The server's list changed after its update information was written.
    fs::path tampered = root / "tampered";
    fs::copy(this->server(2), tampered, fs::copy_options::recursive);
    auto info = content::Utility::loadFromJson<content::UpdateInfo>(readFile(tampered / "updateInfo.json"));
    ASSERT_TRUE(info);
    std::string list = readFile(tampered / info->file);
    std::string changed = list;
    changed[changed.find("\"minVer\":2")] = ' ';
    writeFile(tampered / info->file, changed);
    server.setFolder(tampered);

    HostRun run = start();
    EXPECT_EQ(run.exitCode, 1) << describe(run);
    EXPECT_EQ(boxLine(run, "检测版本信息出错"),
              "检测版本信息出错！错误代码download hash " + md5(changed) + " mismatch " + info->hash + " ")
        << describe(run);
    expectVersion1Intact();
    server.setFolder(this->server(2));
    expectRecovery();
}

TEST_F(Faults, ACorruptedBundleIsRefusedAndNothingOfItStays) {
    FolderServer server(root);
    installThenPublishVersion2(server);
    fs::path corrupted = root / "corrupted";
    fs::copy(this->server(2), corrupted, fs::copy_options::recursive);
    std::string bundleFile;
    for (const auto& entry : fs::directory_iterator(corrupted))
        if (entry.path().filename().string().starts_with("extra_")) bundleFile = entry.path().filename().string();
    ASSERT_FALSE(bundleFile.empty());
    std::string bytes = readFile(corrupted / bundleFile);
    bytes[bytes.size() / 2] ^= 0x5a;  // same size, other content
    writeFile(corrupted / bundleFile, bytes);
    server.setFolder(corrupted);

    HostRun run = start();
    EXPECT_EQ(run.exitCode, 1) << describe(run);
    EXPECT_TRUE(contains(run.out, "资源下载出错，请重启游戏！")) << describe(run);
    EXPECT_FALSE(fs::exists(downloadDir() / bundleFile));
    expectVersion1Intact();
    server.setFolder(this->server(2));
    expectRecovery();
}

TEST_F(Faults, AConnectionCutMidFileIsResumedWithinTheSameStart) {
    FolderServer server(root);
    installThenPublishVersion2(server);
    server.setFault(FolderServer::Fault::CutBigFileOnce);
    size_t before = server.requests().size();
    HostRun run = start();
    ASSERT_EQ(run.exitCode, 0) << describe(run);
    EXPECT_TRUE(contains(run.out, "资源更新完成，请重启游戏")) << describe(run);
    bool resumed = false;
    auto requests = server.requests();
    for (size_t i = before; i < requests.size(); ++i) {
        std::string range = requests[i].header("Range");
        if (requests[i].target.find("/extra_") == 0 && range.rfind("bytes=", 0) == 0 && range != "bytes=0-") resumed = true;
    }
    EXPECT_TRUE(resumed) << "the cut file was fetched again from its start";
    EXPECT_TRUE(contentIsWhole());
    HostRun next = start();
    EXPECT_TRUE(contains(next.out, "game: content v2")) << describe(next);
}

TEST_F(Faults, AFullDiskFailsTheUpdateAndKeepsTheOldContent) {
    FolderServer server(root);
    installThenPublishVersion2(server);

    // The data directory on a small file system when this test may mount one; otherwise a
    // cap on file sizes, which fails the large download in the same way.
    fs::path small = root / "small";
    fs::create_directories(small);
    bool mounted = ::geteuid() == 0 && ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (mounted) {
        fs::copy(data(), small / "data", fs::copy_options::recursive);
        fs::remove_all(data());
        fs::create_directory_symlink(small / "data", data());
    }
    HostRun full = start([mounted](HostLaunch& launch) {
        if (!mounted) launch.fileSizeLimit = 1 << 20;
    });
    EXPECT_EQ(full.exitCode, 1) << describe(full);
    EXPECT_TRUE(contains(full.out, "资源下载出错，请重启游戏！")) << describe(full);
    // A small disk is refused before its first download, a capped file fails while written.
    if (mounted) {
        EXPECT_TRUE(contains(full.err, "Not enough free space: ")) << describe(full);
    }
    expectVersion1Intact();

    if (mounted) {
        ASSERT_EQ(::mount("tmpfs", small.c_str(), "tmpfs", MS_REMOUNT, "size=64m"), 0);
    }
    expectRecovery();
    if (mounted) {
        fs::remove(data());
        ::umount(small.c_str());
    }
}

}  // namespace
}  // namespace update_testing
