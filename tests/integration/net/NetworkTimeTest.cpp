// Network time against chronyd on loopback, a silent port and a server that answers garbage.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "ChronyServer.h"
#include "net/NetRuntime.h"
#include "net/UdpResponder.h"
#include "net/time/DateTimeGenerator.h"
#include "net/time/GameServerTime.h"
#include "engine/time/Routines.h"
#include "support/EngineTest.h"

namespace {

using net::DateTimeGenerator;
using net::GameServerTime;

// Checks the time fetch at two levels: query() reads the generator's raw result, and
// GameServerTime shows what the game sees. The servers are set first, since each fetch takes its
// target from that list. Fetches run on real sockets, so the helpers poll with short sleeps, and
// runUntil also runs frames because GameServerTime finishes through routines.
class NetworkTimeIntegrationTest : public EngineTest {
protected:
    NetworkTimeIntegrationTest() { runtimes.add<net::NetRuntime>(); }
    void useServers(std::vector<std::string> servers) {
        net::NtpSettings settings;  // the real 3000 ms receive time-out
        settings.servers = std::move(servers);
        DateTimeGenerator::setSettings(settings);
    }
    // Runs no frames, so the query has to finish without them. The limit of ten seconds or more
    // leaves room for the 3000 ms receive time-out.
    int64_t query() {
        auto q = DateTimeGenerator::Instance().GetNTPTime();
        for (int i = 0; i < 2000 && !q->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(q->isDone());
        return q->result();
    }
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(NetworkTimeIntegrationTest, ChronyGivesTheCurrentTime) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.running()) << chrony.failure();
    useServers({chrony.server()});
    const int64_t ms = query();
    // NTP counts from 1900 and Unix from 1970, 2208988800 seconds apart. Unix second 10 is
    // therefore expected as 2208988810000 ms.
    const int64_t expected = (static_cast<int64_t>(std::time(nullptr)) + 2208988800) * 1000;
    EXPECT_NEAR(static_cast<double>(ms), static_cast<double>(expected), 5000.0);

    GameServerTime clock;
    clock.GetNetTime();
    ASSERT_TRUE(runUntil([&] { return clock.server_time() != -1; }));
    // Unlike the raw result, server_time() is in Unix seconds, so no offset is added here.
    EXPECT_NEAR(clock.server_time(), static_cast<double>(std::time(nullptr)), 5.0);
}

TEST_F(NetworkTimeIntegrationTest, SilentAndGarbageServersFailThenTheNextServerAnswers) {
    ChronyServer chrony;
    ASSERT_TRUE(chrony.running()) << chrony.failure();
    UdpResponder silent([](const std::string&) { return std::nullopt; });
    // 48 bytes is the length of a proper NTP reply, so this answer can only be turned down for its
    // content.
    UdpResponder garbage([](const std::string&) { return std::string(48, '\x5A'); });
    // Three fetches move the index to 3, which still names an entry because the list has four.
    useServers({silent.server(), garbage.server(), chrony.server(), chrony.server()});
    GameServerTime clock;
    // Each failed fetch leaves -1; the next GetNetTime asks the next server.
    clock.GetNetTime();
    // The index already points to the next server once this fetch has been sent, so a later fetch
    // does not ask the silent one again.
    ASSERT_TRUE(runUntil([&] { return silent.received().size() == 1 && DateTimeGenerator::Instance()._cur_idx == 1; }));
    // The silent server holds the fetch until the 3000 ms receive time-out ends it.
    ASSERT_TRUE(runUntil([&] { return engine::Routines::count() == 0; }));
    EXPECT_EQ(clock.server_time(), -1);
    clock.GetNetTime();
    // Waits for the routine to end, not for a time, because a failed fetch leaves server_time() at
    // -1 and gives no other sign.
    ASSERT_TRUE(runUntil([&] { return engine::Routines::count() == 0; }));
    EXPECT_EQ(garbage.received().size(), 1u);
    EXPECT_EQ(clock.server_time(), -1);
    clock.GetNetTime();
    ASSERT_TRUE(runUntil([&] { return clock.server_time() != -1; }));
    EXPECT_NEAR(clock.server_time(), static_cast<double>(std::time(nullptr)), 5.0);
    EXPECT_EQ(DateTimeGenerator::Instance()._cur_idx, 3);
}

TEST_F(NetworkTimeIntegrationTest, ClosedPortFails) {
    useServers({"127.0.0.1:" + std::to_string(ChronyServer::freeUdpPort())});
    // A failed raw query gives 0, while GameServerTime keeps its -1.
    EXPECT_EQ(query(), 0);
}

}  // namespace
