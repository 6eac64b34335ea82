/*
 * Checks network time from the raw reply packet up to the clock value that the game reads. The
 * first tests call the parsing and checking functions on packets built by hand; the others send
 * real UDP queries to responders on the loopback interface. Each of these installs its server list
 * before the first query, and successive queries walk through that list. A query runs on its own
 * thread, so the tests wait for it and run frames before looking at the outcome. A failed query
 * yields 0, while a clock without a known time yields -1.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "UdpResponder.h"
#include "net/NetRuntime.h"
#include "net/time/DateTimeGenerator.h"
#include "net/time/GameServerTime.h"
#include "support/EngineTest.h"

namespace {

using net::DateTimeGenerator;
using net::GameServerTime;

TEST(NtpParseTest, TransmitTimestampToMilliseconds) {
    struct Case {
        uint32_t seconds, fraction;
        uint64_t expected;
    };
    // The fraction counts in units of 1/2^32 second: 0x80000000 is half a second, so 1 s becomes
    // 1500 ms, and 0x40000000 adds 250. The largest fraction gives 999, as the rest is cut off,
    // not rounded up.
    const std::vector<Case> cases = {
        {1, 0x80000000u, 1500},
        {0, 0, 0},
        {3913056000u, 0, 3913056000000ull},
        {0, 0xFFFFFFFFu, 999},
        {0xFFFFFFFFu, 0x40000000u, 4294967295000ull + 250},
    };
    for (const auto& c : cases) {
        std::string packet = ntpReply(c.seconds, c.fraction);
        EXPECT_EQ(DateTimeGenerator::ParseNetworkTime(reinterpret_cast<const uint8_t*>(packet.data())), c.expected)
            << c.seconds << " " << c.fraction;
    }
    // Only the low 32 bits, 0x55667788, are used, with their bytes reversed; the upper half is
    // dropped.
    EXPECT_EQ(DateTimeGenerator::SwapEndianness(0x1122334455667788ull), 0x88776655u);
}

TEST(NtpParseTest, OnlyUsableServerRepliesCount) {
    struct Case {
        std::string reply;
        long received;
        bool usable;
    };
    // The first byte packs leap indicator (2 bits), version (3) and mode (3). 0x1D is mode 5, 0x1B
    // mode 3, and 0xDC is server mode 4 with both leap bits set. The short case has the same bytes
    // as the first one and differs only in the received length.
    const std::vector<Case> cases = {
        {ntpReply(3913056000u, 0), 48, true},
        {ntpReply(3913056000u, 0, 0x1D), 48, true},          // broadcast
        {ntpReply(3913056000u, 0), 47, false},               // short
        {ntpReply(3913056000u, 0, 0x1B), 48, false},         // a client request echoed back
        {ntpReply(3913056000u, 0, 0xDC), 48, false},         // leap indicator 3: unsynchronized
        {ntpReply(3913056000u, 0, 0x1C, 0), 48, false},      // stratum 0: kiss of death
        {ntpReply(3913056000u, 0, 0x1C, 16), 48, false},     // stratum 16: unsynchronized
        {ntpReply(0, 0), 48, false},                         // no time
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        net::NtpPacket packet{};
        std::copy(cases[i].reply.begin(), cases[i].reply.end(), packet.begin());
        EXPECT_EQ(net::isUsableNtpReply(packet, cases[i].received), cases[i].usable) << "case " << i;
    }
    EXPECT_EQ(net::makeNtpRequest()[0], 0x1B);
    // Goes from the 1900 epoch to the 1970 one: 3913056000 - 2208988800 = 1704067200. The extra
    // 999 ms are dropped.
    EXPECT_EQ(GameServerTime::secondsSince1970(3913056000000ll + 999), 1704067200);
}

class NetworkTimeTest : public EngineTest {
protected:
    NetworkTimeTest() { runtimes.add<net::NetRuntime>(); }

    // Must run before the test's first query. The timeout bounds how long a server without an
    // answer holds up a query.
    void useServers(std::vector<std::string> servers, int timeoutMs = 200) {
        net::NtpSettings settings;
        settings.servers = std::move(servers);
        settings.receiveTimeoutMs = timeoutMs;
        DateTimeGenerator::setSettings(settings);
    }
    // Runs frames until the query is done (the exchange runs on its own thread).
    bool finish(const std::shared_ptr<net::NtpQuery>& query) {
        // Sleeps without running frames, for at most 1000 * 5 ms, about five seconds. The single
        // frame comes after the wait, and a query that is still running makes the result false.
        for (int i = 0; i < 1000 && !query->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
        return query->isDone();
    }
    // Unlike finish, this runs a frame before each check, for conditions that may depend on work
    // done in frames. It gives up after the same number of waits.
    bool runUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000; ++i) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

TEST_F(NetworkTimeTest, QueryAgainstALoopbackServer) {
    UdpResponder server([](const std::string&) { return ntpReply(3913056000u, 0x80000000u); });
    useServers({server.server()});
    auto query = DateTimeGenerator::Instance().GetNTPTime();
    ASSERT_TRUE(finish(query));
    EXPECT_EQ(query->result(), 3913056000500ll);
    ASSERT_EQ(server.received().size(), 1u);
    const std::string request = server.received()[0];
    // Has to be an ASSERT, since the lines below index into the request.
    ASSERT_EQ(request.size(), 48u);
    EXPECT_EQ(request[0], 0x1B);
    EXPECT_EQ(request.substr(1), std::string(47, '\0'));
}

TEST_F(NetworkTimeTest, ServerTimeKeepsTheFirstSuccess) {
    uint32_t seconds = 3913056000u;
    UdpResponder server([&](const std::string&) { return ntpReply(seconds, 0); });
    useServers({server.server()});
    GameServerTime clock;
    EXPECT_EQ(clock.server_time(), -1);
    clock.GetNetTime();
    ASSERT_TRUE(runUntil([&] { return clock.server_time() != -1; }));
    EXPECT_EQ(clock.server_time(), 1704067200);
    // The responder holds this variable by reference, so a second query would bring a time one
    // hour later and show up in the check below.
    seconds += 3600;
    GameServerTime other;
    other.GetNetTime();  // already known: no query
    // Gives a query started by mistake some frames to finish before the request count is checked.
    frames(3);
    EXPECT_EQ(other.server_time(), 1704067200);
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(NetworkTimeTest, BadRepliesFailAndTheNextCallUsesTheNextServer) {
    // 17 bytes, too short for a 48-byte reply. The echo has the full length but still client mode,
    // and the refusal has stratum 0.
    UdpResponder garbage([](const std::string&) { return std::string("not a time packet"); });
    UdpResponder echo([](const std::string& request) { return request; });
    UdpResponder refusal([](const std::string&) { return ntpReply(3913056000u, 0, 0x1C, 0); });
    UdpResponder good([](const std::string&) { return ntpReply(3913056000u, 0); });
    useServers({garbage.server(), echo.server(), refusal.server(), good.server()});
    GameServerTime clock;
    for (int call = 0; call < 3; ++call) {
        auto query = DateTimeGenerator::Instance().GetNTPTime();
        ASSERT_TRUE(finish(query));
        EXPECT_EQ(query->result(), 0) << "call " << call;
    }
    // Each failure moved on by one server, so the clock's query reaches the fourth, good one. That
    // success also moves the index, which wraps from 3 to 0.
    EXPECT_EQ(DateTimeGenerator::Instance()._cur_idx, 3);
    clock.GetNetTime();
    ASSERT_TRUE(runUntil([&] { return clock.server_time() != -1; }));
    EXPECT_EQ(clock.server_time(), 1704067200);
    EXPECT_EQ(DateTimeGenerator::Instance()._cur_idx, 0);
}

TEST_F(NetworkTimeTest, SilentServersTimeOutInRotation) {
    std::vector<std::unique_ptr<UdpResponder>> silent;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(std::make_unique<UdpResponder>([](const std::string&) { return std::nullopt; }));
        names.push_back(silent.back()->server());
    }
    useServers(names, 100);
    GameServerTime clock;
    // Five calls over four servers: calls 0 and 4 both reach server 0, the others get one request
    // each.
    for (int call = 0; call < 5; ++call) {
        auto query = DateTimeGenerator::Instance().GetNTPTime();
        ASSERT_TRUE(finish(query));
        EXPECT_EQ(query->result(), 0);
    }
    EXPECT_EQ(silent[0]->received().size(), 2u);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(silent[i]->received().size(), 1u) << "server " << i;
    EXPECT_EQ(clock.server_time(), -1);
}

TEST_F(NetworkTimeTest, UnknownHostFails) {
    // The .invalid domain is reserved and never resolves, so this fails before any packet is sent.
    // The query must still become done, with 0 as its result.
    useServers({"no-such-host.invalid"});
    auto query = DateTimeGenerator::Instance().GetNTPTime();
    ASSERT_TRUE(finish(query));
    EXPECT_EQ(query->result(), 0);
}

}  // namespace
