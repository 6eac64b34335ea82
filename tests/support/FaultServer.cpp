/*
 * Runs a loopback HTTP server whose answers are made by a test's callback. The constructor binds
 * and listens, then starts a thread that accepts a connection, reads one request, records it and
 * passes it to the handler together with a connection object for writing the answer. The stop flag
 * is shared between the destructor, the accept loop and the connection's helpers, and waits are
 * cut into short steps so that it is noticed soon. The recorded requests are the other shared
 * state, and a mutex guards them.
 */
#include "support/FaultServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

// The four-iterator std::equal also compares lengths, so a prefix does not match. The casts are
// needed because std::tolower is undefined for negative char values.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Binds to port 0, so the kernel picks a free port, and getsockname writes that port back into
// `address` in network byte order. The caller owns the returned descriptor, which is bound but not
// yet listening.
int loopbackSocket(sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("FaultServer: socket() failed");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        throw std::runtime_error("FaultServer: bind() failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return fd;
}

}  // namespace

// The first matching header wins when a name is repeated.
std::string FaultRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsNoCase(key, name)) return value;
    }
    return {};
}

// A single send() may take only part of the data, so the loop drops what was sent and goes on.
// MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE would end
// the test process.
bool FaultConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

bool FaultConnection::sendResponse(int status, std::string_view reason,
                                   const std::vector<std::pair<std::string, std::string>>& headers,
                                   std::string_view body) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
    bool hasLength = false;
    for (const auto& [name, value] : headers) {
        // A Content-Length given by the caller replaces the computed one, so a test can announce a
        // length that differs from the body.
        hasLength = hasLength || equalsNoCase(name, "Content-Length");
        head += name + ": " + value + "\r\n";
    }
    if (!hasLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return send(head) && send(body);
}

void FaultConnection::holdOpen() {
    char buffer[1024];
    while (!stopping_) {
        // The 20 ms timeout bounds how long a change of stopping_ goes unnoticed. Bytes that
        // arrive are read and dropped, because only a recv() result of zero or less shows that the
        // peer has gone.
        pollfd entry{socket_, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        if (::recv(socket_, buffer, sizeof buffer, 0) <= 0) return;
    }
}

// The pause is rounded up to whole 5 ms steps: with `every` at 12 ms, the loop runs for 0, 5 and
// 10 and sleeps about 15 ms. The pause also follows the last byte.
bool FaultConnection::trickle(std::string_view bytes, std::chrono::milliseconds every) {
    for (char byte : bytes) {
        if (stopping_ || !send(std::string_view(&byte, 1))) return false;
        // Sleeps in short steps, so that a stopping server does not wait for a long interval.
        for (auto slept = std::chrono::milliseconds(0); slept < every && !stopping_; slept += std::chrono::milliseconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !stopping_;
}

// Sends blocks of at most 64 KiB from one reused buffer, so a huge count needs little memory. For
// example, 100000 bytes go out as 65536 and then 34464.
bool FaultConnection::stream(uint64_t count) {
    const std::string chunk(64 << 10, 'x');
    while (count > 0 && !stopping_) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(count, chunk.size()));
        if (!send(std::string_view(chunk.data(), size))) return false;
        count -= size;
    }
    return !stopping_;
}

FaultServer::FaultServer(Handler handler) : handler_(std::move(handler)) {
    sockaddr_in address{};
    listener_ = loopbackSocket(address);
    port_ = ntohs(address.sin_port);
    if (::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("FaultServer: listen() failed");
    }
    // Started last, because run() uses the listener and the handler at once.
    thread_ = std::thread([this] { run(); });
}

FaultServer::~FaultServer() {
    // The flag must be set before the join, or run() would not end. The listener is closed only
    // after the join, since the thread still polls it until then. A handler that does not return
    // blocks the destructor here.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string FaultServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<FaultRequest> FaultServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

uint16_t FaultServer::unusedPort() {
    sockaddr_in address{};
    const int fd = loopbackSocket(address);
    ::close(fd);
    return ntohs(address.sin_port);
}

void FaultServer::run() {
    while (!stopping_) {
        pollfd entry{listener_, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        // Close-on-exec keeps a program spawned by the test from inheriting the socket, which
        // would hold the connection open after the close below.
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) continue;
        FaultRequest request;
        if (readRequest(socket, request)) {
            {
                // The request is recorded before the handler runs, so a client that has its answer
                // can already find it in requests(). The lock ends before the handler starts, so a
                // stalling handler does not block requests().
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            FaultConnection connection(socket, stopping_);
            handler_(request, connection);
        }
        ::close(socket);
    }
}

// Reads one request (head and Content-Length body); false when the peer gives up first.
bool FaultServer::readRequest(int socket, FaultRequest& request) {
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    while (!stopping_) {
        // The 4 is the blank-line terminator. With headEnd at 50 and a 10-byte body, reading ends
        // once 64 bytes are there.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + bodyLength) break;
        pollfd entry{socket, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0) continue;
        const ssize_t count = ::recv(socket, buffer, sizeof buffer, 0);
        if (count <= 0) return false;
        data.append(buffer, static_cast<size_t>(count));
        // The head is parsed once, in the pass that first finds its end; later passes only collect
        // body bytes. Searching all of `data` also finds a terminator split between two reads.
        if (headEnd != std::string::npos || (headEnd = data.find("\r\n\r\n")) == std::string::npos) continue;

        std::string_view head(data.data(), headEnd);
        const size_t lineEnd = head.find("\r\n");
        const std::string_view requestLine = head.substr(0, lineEnd);
        const size_t firstSpace = requestLine.find(' ');
        const size_t secondSpace = requestLine.find(' ', firstSpace + 1);
        request.method = std::string(requestLine.substr(0, firstSpace));
        // For "GET /x HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
        // index 4: "/x".
        request.target = std::string(requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1));
        // `head` excludes the final blank line, so a request without headers has no line end here
        // and the header loop is skipped.
        size_t position = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
        while (position < head.size()) {
            size_t next = head.find("\r\n", position);
            if (next == std::string_view::npos) next = head.size();
            const std::string_view line = head.substr(position, next - position);
            const size_t colon = line.find(':');
            if (colon != std::string_view::npos) {
                request.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                             std::string(trim(line.substr(colon + 1))));
            }
            position = next + 2;
        }
        const std::string length = request.header("Content-Length");
        bodyLength = length.empty() ? 0 : std::stoul(length);
    }
    if (headEnd == std::string::npos) return false;
    request.body = data.substr(headEnd + 4, bodyLength);
    return true;
}
