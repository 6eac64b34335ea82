/*
 * Runs a small UDP server for tests on its own thread. The constructor binds a loopback socket and
 * starts run(), which stores each datagram before it asks the reply function for an answer, while
 * the test reads the port and the recorded requests from outside. A mutex guards the recorded list
 * and an atomic flag ends the loop. ntpReply builds a packet that such a reply function can
 * return.
 */
#pragma once
// A UDP endpoint on loopback for NTP tests: every datagram it receives is recorded and
// answered with what the reply function returns (nothing: stays silent).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class UdpResponder {
public:
    using Reply = std::function<std::optional<std::string>(const std::string& request)>;

    explicit UdpResponder(Reply reply) : reply_(std::move(reply)) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The port was left at 0, so the system chose a free one; getsockname writes it into
        // address, to be read only after the call.
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // 20 ms: recvfrom gives up that often, so run() sees stopping_ even when nothing arrives.
        timeval poll{0, 20000};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &poll, sizeof poll);
        thread_ = std::thread([this] { run(); });
    }
    ~UdpResponder() {
        // The flag must be set before the join, or run() would not end; the socket is closed once
        // the thread no longer uses it.
        stopping_ = true;
        thread_.join();
        ::close(socket_);
    }

    uint16_t port() const { return port_; }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void run() {
        char buffer[512];
        while (!stopping_) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n < 0) continue;
            std::string request(buffer, static_cast<size_t>(n));
            {
                std::lock_guard lock(mutex_);
                received_.push_back(request);
            }
            if (auto answer = reply_(request))
                ::sendto(socket_, answer->data(), answer->size(), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
    }

    Reply reply_;
    int socket_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::thread thread_;
};

// A server reply: mode 4, stratum 2, the given transmit time.
inline std::string ntpReply(uint32_t seconds, uint32_t fraction, uint8_t first = 0x1C, uint8_t stratum = 2) {
    std::string packet(48, '\0');
    // 0x1C is 00 011 100 in bits: no leap warning, version 3, mode 4.
    packet[0] = static_cast<char>(first);
    packet[1] = static_cast<char>(stratum);
    // Big-endian, as NTP has it: seconds 0x01020304 puts 1, 2, 3, 4 into bytes 40 to 43.
    for (int i = 0; i < 4; ++i) {
        packet[40 + i] = static_cast<char>((seconds >> (24 - 8 * i)) & 0xFF);
        packet[44 + i] = static_cast<char>((fraction >> (24 - 8 * i)) & 0xFF);
    }
    return packet;
}
