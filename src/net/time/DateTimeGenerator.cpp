/*
 * Asks a network time server for the time over UDP without blocking the caller. GetNTPTime() takes
 * the next server in turn, opens a socket and starts a detached thread running exchange(); the
 * returned NtpQuery is polled through isDone() and result(). Worker and query share one Shared
 * object, so a query may be dropped while its worker still runs.
 */
#include "net/time/DateTimeGenerator.h"

#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "net/NetParts.h"

namespace net {

struct NtpQuery::Shared {
    std::string server;  // "host" or "host:port"
    uint16_t defaultPort = 123;
    int timeoutMs = 3000;
    int socket = -1;
    // Holds the request first and is then overwritten by the reply. Until done is true, it and
    // received belong to the worker.
    NtpPacket buffer = makeNtpRequest();
    long received = -1;
    std::atomic<bool> done{false};

    ~Shared() {
        // Closed only once the worker is gone: it holds this state while it runs.
        if (socket >= 0) ::close(socket);
    }
};

namespace {

struct NtpState {
    std::unique_ptr<DateTimeGenerator> generator;  // made by Instance(): its constructor is private
    NtpSettings settings;
};

constinit engine::Owned<NtpState> owned{"the network time client", "net::NetRuntime"};

// Guards the settings of the live part.
std::mutex& settingsMutex() {
    static std::mutex m;
    return m;
}

NtpSettings& currentSettings() { return owned.current().settings; }

void splitServer(const std::string& entry, uint16_t defaultPort, std::string& host, std::string& port) {
    host = entry;
    port = std::to_string(defaultPort);
    auto colon = entry.rfind(':');
    // Splits only at a single colon with text after it: "host:1123" gives port 1123, while "host:"
    // and entries with several colons stay whole and use the default port.
    if (colon != std::string::npos && entry.find(':') == colon && colon + 1 < entry.size()) {
        host = entry.substr(0, colon);
        port = entry.substr(colon + 1);
    }
}

// Worker thread: resolve, connect, send, receive. Touches only the shared state.
void exchange(const std::shared_ptr<NtpQuery::Shared>& shared) {
    std::string host, port;
    splitServer(shared->server, shared->defaultPort, host, port);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) == 0 && found) {
        // Split into seconds and microseconds: 2500 ms becomes 2 and 500000. It limits the receive
        // only, not the name lookup.
        timeval timeout{shared->timeoutMs / 1000, (shared->timeoutMs % 1000) * 1000};
        // Connecting a UDP socket sends nothing; it fixes the peer, so datagrams from other
        // addresses are not delivered.
        if (::connect(shared->socket, found->ai_addr, found->ai_addrlen) == 0 &&
            ::setsockopt(shared->socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0 &&
            ::send(shared->socket, shared->buffer.data(), shared->buffer.size(), 0) ==
                static_cast<ssize_t>(shared->buffer.size())) {
            shared->received = ::recv(shared->socket, shared->buffer.data(), shared->buffer.size(), 0);
        }
        ::freeaddrinfo(found);
    }
    // Comes last on every path. The release pairs with the acquire in isDone(), making buffer and
    // received visible to the reader.
    shared->done.store(true, std::memory_order_release);
}

}  // namespace

bool NtpQuery::isDone() const { return shared_->done.load(std::memory_order_acquire); }

int64_t NtpQuery::result() const {
    // Zero means either pending or failed; isDone() tells the two apart.
    if (!isDone() || !isUsableNtpReply(shared_->buffer, shared_->received)) return 0;
    return static_cast<int64_t>(parseNtpTransmitMilliseconds(shared_->buffer));
}

const std::string& NtpQuery::server() const { return shared_->server; }

engine::OwnedPart parts::ntpClient() { return owned.create(); }

DateTimeGenerator& DateTimeGenerator::Instance() {
    auto& generator = owned.current().generator;
    if (!generator) generator.reset(new DateTimeGenerator());
    return *generator;
}

std::string DateTimeGenerator::nextServer() {
    const auto servers = settings().servers;
    if (servers.empty()) return "";
    // The list may have been replaced by a shorter one since the last call, so the index is
    // checked before use. Three servers are visited as 0, 1, 2, 0.
    if (_cur_idx < 0 || _cur_idx >= static_cast<int32_t>(servers.size())) _cur_idx = 0;
    std::string server = servers[static_cast<size_t>(_cur_idx)];
    if (++_cur_idx >= static_cast<int32_t>(servers.size())) _cur_idx = 0;
    return server;
}

std::shared_ptr<NtpQuery> DateTimeGenerator::GetNTPTime() {
    auto shared = std::make_shared<NtpQuery::Shared>();
    const NtpSettings config = settings();
    shared->server = nextServer();
    shared->defaultPort = config.port;
    shared->timeoutMs = config.receiveTimeoutMs;
    shared->socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (shared->server.empty() || shared->socket < 0) {
        // The query is returned already finished with received still -1, so callers handle this
        // like a failed exchange.
        shared->done = true;
        return std::make_shared<NtpQuery>(shared);
    }
    try {
        std::thread([shared] { exchange(shared); }).detach();
    } catch (const std::system_error&) {
        shared->done = true;  // no thread: the query fails like any other
    }
    return std::make_shared<NtpQuery>(shared);
}

uint32_t DateTimeGenerator::SwapEndianness(uint64_t x) {
    // Only the low 32 bits count: 0x01020304 becomes 0x04030201.
    const auto v = static_cast<uint32_t>(x);
    return ((v & 0x000000FFu) << 24) | ((v & 0x0000FF00u) << 8) | ((v & 0x00FF0000u) >> 8) | ((v & 0xFF000000u) >> 24);
}

uint64_t DateTimeGenerator::ParseNetworkTime(const uint8_t* TheByteArray) {
    uint32_t intLittle = 0, fracLittle = 0;
    // Needs at least 48 readable bytes. The transmit time is whole seconds at offset 40 and a
    // fraction in units of 1/2^32 second at 44.
    std::memcpy(&intLittle, TheByteArray + 40, 4);
    std::memcpy(&fracLittle, TheByteArray + 44, 4);
    const uint64_t intPart = SwapEndianness(intLittle);
    const uint64_t fractPart = SwapEndianness(fracLittle);
    // Multiplying in 64 bits before the shift keeps the milliseconds: a fraction of 0x80000000
    // gives 500.
    return intPart * 1000 + ((fractPart * 1000) >> 32);
}

NtpSettings DateTimeGenerator::settings() {
    // Returns a copy made under the lock, so callers can use it while setSettings() replaces the
    // original.
    std::lock_guard lock(settingsMutex());
    return currentSettings();
}

void DateTimeGenerator::setSettings(NtpSettings settings) {
    std::lock_guard lock(settingsMutex());
    currentSettings() = std::move(settings);
}

}  // namespace net
