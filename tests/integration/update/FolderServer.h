#pragma once
// A content server for fault tests: FaultServer answering GETs from a folder (with byte
// ranges, as a CDN does), and a fault that the test can switch at any time.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "support/FaultServer.h"

namespace update_testing {

class FolderServer {
public:
    enum class Fault { None, Error500, CloseAtOnce, CutBigFileOnce };

    explicit FolderServer(std::filesystem::path folder)
        : folder_(std::move(folder)), server_([this](const FaultRequest& request, FaultConnection& connection) {
              answer(request, connection);
          }) {}

    uint16_t port() const { return server_.port(); }
    std::vector<FaultRequest> requests() const { return server_.requests(); }
    void setFolder(std::filesystem::path folder) {
        std::lock_guard lock(mutex_);
        folder_ = std::move(folder);
    }
    void setFault(Fault fault) { fault_ = fault; }
    // Answers for files whose name matches get the fault; others are served (empty: all).
    void setFaultSuffix(std::string suffix) {
        std::lock_guard lock(mutex_);
        suffix_ = std::move(suffix);
    }

private:
    void answer(const FaultRequest& request, FaultConnection& connection) {
        std::filesystem::path file;
        std::string suffix;
        {
            std::lock_guard lock(mutex_);
            file = folder_ / request.target.substr(1);
            suffix = suffix_;
        }
        bool faulty = suffix.empty() || request.target.ends_with(suffix);
        Fault fault = faulty ? fault_.load() : Fault::None;
        if (fault == Fault::Error500) {
            connection.sendResponse(500, "Internal Server Error", {}, "server error");
            return;
        }
        if (fault == Fault::CloseAtOnce) return;  // the connection closes with no answer
        std::ifstream in(file, std::ios::binary);
        if (request.target.find("..") != std::string::npos || !in) {
            connection.sendResponse(404, "Not Found", {}, "");
            return;
        }
        std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        size_t from = 0;
        std::string range = request.header("Range");
        if (range.rfind("bytes=", 0) == 0) from = std::stoull(range.substr(6));
        if (from >= body.size() && from != 0) {
            connection.sendResponse(416, "Range Not Satisfiable", {{"Content-Range", "bytes */" + std::to_string(body.size())}}, "");
            return;
        }
        std::vector<std::pair<std::string, std::string>> headers;
        int status = 200;
        if (from > 0) {
            status = 206;
            headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(body.size() - 1) + "/" +
                                                      std::to_string(body.size()));
        }
        std::string_view rest = std::string_view(body).substr(from);
        if (fault == Fault::CutBigFileOnce && from == 0 && rest.size() > (1u << 20)) {
            fault_ = Fault::None;
            std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(rest.size()) + "\r\nConnection: close\r\n\r\n";
            connection.send(head);
            connection.send(rest.substr(0, rest.size() / 2));
            return;  // cut: the client has half the file
        }
        connection.sendResponse(status, status == 206 ? "Partial Content" : "OK", headers, rest);
    }

    std::mutex mutex_;
    std::filesystem::path folder_;
    std::string suffix_;
    std::atomic<Fault> fault_{Fault::None};
    FaultServer server_;  // last: its thread calls answer() until it is destroyed first
};

}  // namespace update_testing
