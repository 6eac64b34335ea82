// The hostile servers against the real transport: an update information that
// trickles in a byte at a time, and a version list that never ends. Each request fails
// with its reason instead of hanging the start or filling the disk. Windows are fractions
// of a second.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ServerDownloadFixture.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/request/RequestScheduler.h"
#include "content/update/UpdateInfoRequest.h"
#include "content/update/VersionsRequest.h"
#include "support/FaultServer.h"

namespace content::testing {
namespace {

using ::testing::HasSubstr;
using EResult = Request::EResult;

class HostileServer : public ServerDownloadFixture {
protected:
    HostileServer() { RequestScheduler::enable(); }
};

TEST_F(HostileServer, ATricklingUpdateInformationFailsTheLowSpeedLimit) {
    engine::WebSettings settings;
    settings.lowSpeedBytesPerSecond = 100;
    settings.lowSpeedWindowSeconds = 0.3;
    engine::WebRequests::setSettings(settings);
    FaultServer server([](const FaultRequest&, FaultConnection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nContent-Length: 200\r\n\r\n");
        connection.trickle(std::string(200, ' '), std::chrono::milliseconds(50));
    });
    Assets::setUpdateInfoURL(server.url("/updateInfo.json"));
    auto info = Assets::getUpdateInfoAsync();
    ASSERT_TRUE(runFramesUntil([&] { return info->isDone(); }));
    EXPECT_EQ(info->result(), EResult::Failed);
    EXPECT_THAT(info->error(), HasSubstr("Transfer too slow: "));
    EXPECT_EQ(info->updateInfo, nullptr);
}

TEST_F(HostileServer, AVersionListThatNeverEndsStopsAtItsDeclaredSize) {
    FaultServer server([](const FaultRequest&, FaultConnection& connection) {
        connection.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        connection.stream(uint64_t{8} << 30);
    });
    Assets::setDownloadURL(server.url(""));
    UpdateInfo declared;
    declared.file = "versions_2.json";
    declared.size = 217;
    auto list = Assets::getVersionsAsync(declared);
    ASSERT_TRUE(runFramesUntil([&] { return list->isDone(); }));
    EXPECT_EQ(list->result(), EResult::Failed);
    EXPECT_EQ(list->error(), "Answer over the limit of 217 bytes");
    EXPECT_EQ(list->versions, nullptr);
    EXPECT_FALSE(std::filesystem::exists(Assets::getTemporaryCachePath(Versions::fileName)));
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace content::testing
