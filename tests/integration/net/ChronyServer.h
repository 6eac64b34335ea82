#pragma once
// A private NTP server on loopback: chronyd with a local reference clock (stratum 1) on a
// free UDP port, never touching the system clock (-x), as the current user (root or not),
// with its own configuration, pid and drift files in a temp directory. The destructor stops
// it and removes the directory.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

class ChronyServer {
public:
    ChronyServer();
    ~ChronyServer();
    ChronyServer(const ChronyServer&) = delete;
    ChronyServer& operator=(const ChronyServer&) = delete;

    // False when chronyd is missing or did not answer; failure() says why.
    bool running() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    uint16_t port() const { return port_; }
    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }

    // A loopback UDP port that is bound but never answers.
    static uint16_t freeUdpPort();

private:
    bool answers() const;
    std::filesystem::path directory_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    std::string failure_;
};
