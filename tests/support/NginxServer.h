#pragma once
// A real nginx on loopback for integration tests. Each server gets a private directory under
// the system's temp directory (configuration, logs, document root), a free port, and runs in
// the foreground as the current user; plain HTTP, or TLS with a freshly made self-signed
// certificate for 127.0.0.1 and localhost. The destructor stops it and removes the directory.
//
//   NginxServer nginx;
//   nginx.writeFile("Bundles/a.bin", bytes);
//   auto request = engine::WebRequest::get(nginx.url("/Bundles/a.bin"));
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class NginxServer {
public:
    struct Options {
        bool tls = false;
        // Extra directives inside the server block, e.g. a location with "return".
        std::string serverDirectives;
    };

    NginxServer();
    explicit NginxServer(Options options);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // False when nginx did not come up; failure() says why.
    bool running() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }

    uint16_t port() const { return port_; }
    // scheme://127.0.0.1:port + path ("/..." expected).
    std::string url(std::string_view path) const;
    const std::filesystem::path& root() const { return root_; }
    // Writes a file below the document root, creating directories.
    std::filesystem::path writeFile(std::string_view relativePath, std::string_view content) const;
    // TLS only: the PEM certificate that clients must trust.
    std::filesystem::path certificatePath() const { return directory_ / "server.crt"; }
    std::string errorLog() const;

private:
    bool start();
    void stop();

    Options options_;
    std::filesystem::path directory_;
    std::filesystem::path root_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    std::string failure_;
};
