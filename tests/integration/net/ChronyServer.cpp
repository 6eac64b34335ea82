/*
 * Starts a private chronyd for a test and stops it again. The constructor checks its needs, writes
 * a configuration into a temp directory, forks the daemon and polls it with real NTP requests
 * until one is answered. An early failure leaves a reason in failure_ and no child. The destructor
 * relies on pid_ and directory_ to know what there is to undo.
 */
#include "ChronyServer.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "support/ServerProgram.h"

// The port is left at zero in the address, so bind makes the kernel pick a free one and
// getsockname reads back which it was.
uint16_t ChronyServer::freeUdpPort() {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

ChronyServer::ChronyServer() {
    const std::string chronyd = serverProgram("chronyd");
    const passwd* user = ::getpwuid(::geteuid());
    // Checked before anything is created, so returning here leaves an empty directory_ and pid_ at
    // -1, and the destructor has nothing to do.
    if (::access(chronyd.c_str(), X_OK) != 0) {
        failure_ = chronyd + " is missing (./dev setup unpacks it into .tools/)";
        return;
    }
    if (!user) {
        failure_ = "no user name for this process";
        return;
    }
    // Copied because getpwuid returns a pointer to storage that a later call may overwrite.
    const std::string userName = user->pw_name;
    // mkdtemp replaces the six X characters in place, so this has to be a writable string and
    // holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "gamehost-chrony-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        failure_ = "no temp directory";
        return;
    }
    directory_ = pattern;
    port_ = freeUdpPort();
    const auto config = directory_ / "chrony.conf";
    // No command sockets: the Unix one ("bindcmdaddress /" turns it off) would live in /run/chrony.
    std::ofstream(config) << "local stratum 1\n"
                          << "allow 127.0.0.1\n"
                          << "port " << port_ << "\n"
                          << "bindaddress 127.0.0.1\n"
                          << "cmdport 0\n"
                          << "bindcmdaddress /\n"
                          << "pidfile " << (directory_ / "chronyd.pid").string() << "\n"
                          << "driftfile " << (directory_ / "drift").string() << "\n";
    const std::string log = (directory_ / "chronyd.log").string();
    pid_t child = ::fork();
    if (child == 0) {
        // The child's output goes to a file so that the parent can quote it if chronyd exits
        // early.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        const std::string file = config.string();
        // -d: foreground, -x: never adjust the system clock (so no root needed), -U: start
        // without root, -u: stay this user (chrony's own user may not exist, and the files
        // live in our temp directory).
        ::execl(chronyd.c_str(), chronyd.c_str(), "-x", "-d", "-U", "-u", userName.c_str(), "-f", file.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child < 0) {
        failure_ = "fork failed";
        return;
    }
    pid_ = child;
    // Each round costs at most 100 ms of waiting for a reply plus 50 ms of sleep, so the loop ends
    // after about 15 seconds.
    for (int i = 0; i < 100; ++i) {
        if (answers()) return;
        int status = 0;
        // WNOHANG only looks. When it returns the pid, the child has been reaped and its number
        // may be reused, so pid_ is reset to keep the destructor from signalling it.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::ifstream in(log);
            failure_ = "chronyd exited: " + std::string(std::istreambuf_iterator<char>(in), {});
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    failure_ = "chronyd did not answer";
}

bool ChronyServer::answers() const {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // 100000 microseconds, so a lost or unanswered packet costs a tenth of a second instead of
    // blocking recv forever.
    timeval timeout{0, 100000};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // 0x1B is 00 011 011 in binary: no leap warning, NTP version 3, client mode. The other 47
    // bytes of the request stay zero.
    unsigned char packet[48] = {0x1B};
    ::sendto(s, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
    bool answered = ::recv(s, packet, sizeof packet, 0) == 48;
    ::close(s);
    return answered;
}

ChronyServer::~ChronyServer() {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Waiting for the exit avoids a zombie and keeps the daemon from using its files while the
        // directory is removed.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // The error_code overload does not throw on a failed removal, as an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ec);
}
