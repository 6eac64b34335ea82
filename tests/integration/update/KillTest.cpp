// The process killed at random moments of an update (SIGKILL: nothing is cleaned up) and
// started again: every start still runs, and the update completes, resuming partial files.
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "UpdateScenario.h"

namespace update_testing {
namespace {

class KilledUpdate : public UpdateScenario {};

TEST_F(KilledUpdate, EveryStartAfterAKillRunsAndTheUpdateCompletes) {
    // Throttled, so that the download takes a good part of the update.
    NginxServer nginx({false, "limit_rate 4m;"});
    ASSERT_TRUE(nginx.running()) << nginx.failure();
    packBoth(nginx.port());
    installVersion1(nginx);
    const fs::path installed = root / "data-v1";
    fs::copy(data(), installed, fs::copy_options::recursive);
    publish(nginx, server(2));

    // One whole update, to know how long it takes.
    HostRun whole = start();
    ASSERT_TRUE(contains(whole.out, "资源更新完成，请重启游戏")) << describe(whole);
    const auto total = whole.elapsed.count();

    std::random_device device;
    const unsigned seed = device();
    std::mt19937 random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", a whole update takes " + std::to_string(total) + " ms");
    constexpr int kRounds = 20;
    int cutMidFile = 0;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove_all(data());
        fs::copy(installed, data(), fs::copy_options::recursive);
        // Half the kills anywhere, half near the end, where the list is stored and files deleted.
        long from = round % 2 == 0 ? 0 : std::max<long>(0, total - 300);
        auto delay = std::chrono::milliseconds(std::uniform_int_distribution<long>(from, total)(random));
        SCOPED_TRACE("round " + std::to_string(round) + ": killed after " + std::to_string(delay.count()) + " ms");
        start([delay](HostLaunch& launch) { launch.killAfter = delay; });
        for (const auto& entry : fs::directory_iterator(downloadDir()))
            if (entry.path().filename().string().starts_with("extra_") && entry.file_size() < kBigSize) ++cutMidFile;

        bool ranVersion2 = false;
        for (int attempt = 0; attempt < 3 && !ranVersion2; ++attempt) {
            HostRun again = start();
            ASSERT_EQ(again.exitCode, 0) << describe(again);
            ranVersion2 = contains(again.out, "game: content v2, notes: remote notes of version 2");
            ASSERT_TRUE(ranVersion2 || contains(again.out, "资源更新完成，请重启游戏") ||
                        contains(again.out, "game: content v1, notes: remote notes of version 1"))
                << describe(again);
        }
        ASSERT_TRUE(ranVersion2) << describe(lastRun);
        ASSERT_TRUE(contentIsWhole());
    }
    EXPECT_TRUE(onlyDataTouched());
    std::cout << "[ killed   ] " << kRounds << " rounds, " << cutMidFile << " of them in the middle of the large file\n";
}

}  // namespace
}  // namespace update_testing
