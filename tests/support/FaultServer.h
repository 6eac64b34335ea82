#pragma once
// A small HTTP server on loopback that answers however a test tells it to: wrong ranges,
// stalls, trickles, endless bodies, abrupt ends, error statuses. One thread, one connection at a time; each request is
// recorded. The handler runs on the server's thread.
//
//   FaultServer server([](const FaultRequest& request, FaultConnection& connection) {
//       connection.sendResponse(500, "Internal Server Error", {}, "boom");
//   });
//   auto request = engine::WebRequest::get(server.url("/x"));
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct FaultRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string header(std::string_view name) const;  // case-insensitive; empty when absent
};

class FaultConnection {
public:
    FaultConnection(int socket, const std::atomic<bool>& stopping) : socket_(socket), stopping_(stopping) {}

    // Raw bytes; false once the peer is gone.
    bool send(std::string_view bytes);
    // A whole answer with Content-Length (unless given) and "Connection: close".
    bool sendResponse(int status, std::string_view reason,
                      const std::vector<std::pair<std::string, std::string>>& headers, std::string_view body);
    // Keeps the connection open, sending nothing, until the peer closes it or the server stops.
    void holdOpen();
    // Sends `bytes` one at a time, `every` apart (a server that trickles); false once the
    // peer is gone or the server stops.
    bool trickle(std::string_view bytes, std::chrono::milliseconds every);
    // Sends `count` filler bytes (an answer far longer than it should be); false once the
    // peer is gone or the server stops.
    bool stream(uint64_t count);

private:
    int socket_;
    const std::atomic<bool>& stopping_;
};

class FaultServer {
public:
    using Handler = std::function<void(const FaultRequest&, FaultConnection&)>;

    explicit FaultServer(Handler handler);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    uint16_t port() const { return port_; }
    std::string url(std::string_view path) const;  // http://127.0.0.1:port + path
    std::vector<FaultRequest> requests() const;

    // A loopback port nobody listens on: connections to it are refused.
    static uint16_t unusedPort();

private:
    void run();
    bool readRequest(int socket, FaultRequest& request);

    Handler handler_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<FaultRequest> requests_;
    std::thread thread_;
};
