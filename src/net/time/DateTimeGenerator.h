#pragma once
// Network time over NTP: one query per call, to the next server of the list.
//
//   auto query = DateTimeGenerator::Instance().GetNTPTime();
//   co_await query;                    // in a routine; the exchange runs on a worker thread
//   int64_t ms = query->result();      // since 1900-01-01 UTC, 0 when the query failed
//
// The worker resolves the name (first IPv4 address), connects a UDP socket, sends the
// 48-byte request and receives the reply with the receive time-out (3000 ms). Name
// resolution and sending use the platform's behaviour. A reply that is not a usable server
// answer (short, wrong mode, unsynchronized, stratum 0, no time) counts as a failure.
// No second attempt within a call; the next call uses the next server.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/time/NtpPacket.h"

namespace net {

struct NtpSettings {
    // Host names in query order; an entry may carry ":port" (tests on loopback).
    std::vector<std::string> servers = {"time.google.com", "time.cloudflare.com", "pool.ntp.org", "time.apple.com"};
    uint16_t port = 123;
    int receiveTimeoutMs = 3000;
};

// One query in flight: done once the worker has finished; read on the main thread.
class NtpQuery {
public:
    struct Shared;
    explicit NtpQuery(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    bool isDone() const;
    // Milliseconds since 1900, or 0 for a failure (also while not done).
    int64_t result() const;
    const std::string& server() const;

private:
    std::shared_ptr<Shared> shared_;
};

class DateTimeGenerator {
public:
    static DateTimeGenerator& Instance();

    // Index of the server for the next query.
    int32_t _cur_idx = 0;

    std::shared_ptr<NtpQuery> GetNTPTime();

    static uint64_t ParseNetworkTime(const uint8_t* TheByteArray);
    static uint32_t SwapEndianness(uint64_t x);

    // The server list is read at each query.
    static NtpSettings settings();
    static void setSettings(NtpSettings settings);

private:
    DateTimeGenerator() = default;
    std::string nextServer();
};

}  // namespace net
