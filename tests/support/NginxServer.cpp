/*
 * Starts an nginx process in a temporary directory of its own and waits until it accepts
 * connections. The constructor makes the directory, the document root and, for TLS, a certificate
 * and key, then tries to start the process up to three times. Each try picks a new port and
 * rewrites the configuration before spawning. The process id doubles as the running state: it is
 * positive only while a child is held, and failures leave it at -1 with a reason in `failure_`.
 * Stopping reaps the child before the directory is removed.
 */
#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/ServerProgram.h"

extern char** environ;

namespace {

// Lets the kernel choose by binding to port 0, reads the choice back, then releases the port so
// that nginx can bind it.
uint16_t freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Probes with a real connection that is closed at once, sending nothing.
bool accepts(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is given as both issuer and subject, as fits a self-signed one. Extension
    // values derived from the certificate, such as the "hash" key identifier, are computed from
    // this context.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
}

// A self-signed certificate that is its own authority, valid for 127.0.0.1 and localhost.
bool writeSelfSignedCertificate(const std::filesystem::path& certificatePath, const std::filesystem::path& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    bool written = false;
    if (key && certificate) {
        // Version numbers start at zero in the encoding, so 2 means X.509 v3, which extensions
        // require.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), static_cast<long>(std::time(nullptr)));
        // Starting an hour in the past tolerates small clock differences.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * 24 * 3600);
        // The key has to be set before the extensions, because the subject key identifier is a
        // hash of it.
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // The issuer name is copied from the subject, so the subject must be complete by now.
        X509_set_issuer_name(certificate, name);
        addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, NID_key_usage, "critical,digitalSignature,keyCertSign");
        addExtension(certificate, NID_ext_key_usage, "serverAuth");
        // Clients check the host against these names, so both the address and localhost are
        // listed; the address needs an IP entry, not a DNS one.
        addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(certificate, NID_subject_key_identifier, "hash");
        // Signing comes last because the signature covers all the fields and extensions set above.
        if (X509_sign(certificate, key, EVP_sha256()) > 0) {
            FILE* certificateFile = std::fopen(certificatePath.c_str(), "w");
            FILE* keyFile = std::fopen(keyPath.c_str(), "w");
            written = certificateFile && keyFile && PEM_write_X509(certificateFile, certificate) == 1 &&
                      PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
            if (certificateFile) std::fclose(certificateFile);
            if (keyFile) std::fclose(keyFile);
        }
    }
    X509_free(certificate);
    EVP_PKEY_free(key);
    return written;
}

}  // namespace

NginxServer::NginxServer() : NginxServer(Options{}) {}

NginxServer::NginxServer(Options options) : options_(std::move(options)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "gamehost-nginx-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards.
    // `directory_` is assigned only on success, and the destructor removes nothing while it is
    // empty.
    if (!::mkdtemp(pattern.data())) {
        failure_ = "cannot create a temporary directory";
        return;
    }
    directory_ = pattern;
    root_ = directory_ / "root";
    std::filesystem::create_directories(root_);
    if (options_.tls && !writeSelfSignedCertificate(certificatePath(), directory_ / "server.key")) {
        failure_ = "cannot make a certificate";
        return;
    }
    // The port is free when picked; another process may take it before nginx binds, so retry.
    for (int attempt = 0; attempt < 3 && !start(); ++attempt) {
    }
}

NginxServer::~NginxServer() {
    // The process must be gone first, since it still writes logs and temporary files into the
    // directory.
    stop();
    if (!directory_.empty()) {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(directory_, ec);
    }
}

std::string NginxServer::url(std::string_view path) const {
    return std::string(options_.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
           std::string(path);
}

std::filesystem::path NginxServer::writeFile(std::string_view relativePath, std::string_view content) const {
    const auto path = root_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    writeText(path, content);
    return path;
}

std::string NginxServer::errorLog() const {
    std::ifstream in(directory_ / "error.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes one attempt on a fresh port and returns true once nginx accepts connections. On failure no
// child is left behind, so the constructor can call it again.
bool NginxServer::start() {
    port_ = freeLoopbackPort();
    const std::string dir = directory_.string();
    std::string listen = "listen 127.0.0.1:" + std::to_string(port_);
    std::string tls;
    if (options_.tls) {
        listen += " ssl";
        tls = "    ssl_certificate " + dir + "/server.crt;\n    ssl_certificate_key " + dir + "/server.key;\n";
    }
    // One foreground process: no workers that would switch to another user.
    const std::string config =
        "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + dir + "/nginx.pid;\n" +
        "error_log " + dir + "/error.log info;\n" +
        "events { worker_connections 64; }\n" +
        "http {\n  access_log " + dir + "/access.log;\n" +
        "  client_body_temp_path " + dir + "/tmp_body;\n  proxy_temp_path " + dir + "/tmp_proxy;\n" +
        "  fastcgi_temp_path " + dir + "/tmp_fastcgi;\n  uwsgi_temp_path " + dir + "/tmp_uwsgi;\n" +
        "  scgi_temp_path " + dir + "/tmp_scgi;\n  default_type application/octet-stream;\n" +
        "  server {\n    " + listen + ";\n" + tls + "    root " + root_.string() + ";\n" +
        options_.serverDirectives + "\n  }\n}\n";
    // Written anew for each attempt, because the port is part of the text. The log, pid and
    // temporary paths all lie in the private directory, so servers running side by side do not
    // share them.
    writeText(directory_ / "nginx.conf", config);

    const std::string confPath = (directory_ / "nginx.conf").string();
    const std::string errorPath = (directory_ / "error.log").string();
    const std::string nginx = serverProgram("nginx");
    // Passing the error log with -e as well sends messages from before the configuration is read
    // to the same file, where errorLog() finds them.
    std::vector<std::string> arguments{nginx, "-p", dir, "-c", confPath, "-e", errorPath};
    std::vector<char*> argv;
    // These pointers refer into the strings of `arguments`, which must stay unchanged until the
    // spawn. The null entry added below ends the list.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, nginx.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
        failure_ = "cannot run " + nginx + " (./dev setup unpacks it into .tools/)";
        return false;
    }
    // Start-up wait: up to five seconds for the port to accept.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        // WNOHANG polls without blocking. An early exit, for instance when the port has been
        // taken, is noticed here instead of after the full wait, and the child is already reaped,
        // so the id is dropped without a call to stop().
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "nginx exited: " + errorLog();
            return false;
        }
        if (accepts(port_)) {
            // Clears the reason left by an earlier attempt that failed.
            failure_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // 500 rounds of 10 ms have passed. The child is stopped before the log is read, so the message
    // includes what it wrote while shutting down.
    stop();
    failure_ = "nginx did not accept connections: " + errorLog();
    return false;
}

void NginxServer::stop() {
    // The guard also matters for kill(): an id of -1 would signal every process the user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Blocks until nginx has exited, which avoids a zombie and means its files are no longer in
    // use on return.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}
