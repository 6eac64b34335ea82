// Utility's MD5 digests, through libcrypto's EVP interface.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "content/config/ContentLog.h"
#include "content/config/Utility.h"

namespace content {
namespace {

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextDeleter>;

class Md5 {
public:
    Md5() : ctx_(EVP_MD_CTX_new()) { ok_ = ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) == 1; }
    void update(const void* data, size_t size) { ok_ = ok_ && EVP_DigestUpdate(ctx_.get(), data, size) == 1; }
    // Empty text when libcrypto failed, so the result never matches a real hash.
    std::string finish() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!ok_ || EVP_DigestFinal_ex(ctx_.get(), digest, &length) != 1) return {};
        return Utility::toHash(std::span<const uint8_t>(digest, length));
    }

private:
    DigestContext ctx_;
    bool ok_ = false;
};

}  // namespace

std::string Utility::computeHash(std::span<const uint8_t> bytes) {
    Md5 md5;
    md5.update(bytes.data(), bytes.size());
    return md5.finish();
}

std::string Utility::computeHash(const std::string& filename) {
    int fd = ::open(filename.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            contentLog(engine::LogSeverity::Error, fmt::format("computeHash {}: {}", filename, std::strerror(errno)));
        return {};
    }
    Md5 md5;
    char buffer[65536];
    std::string failure;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
            break;
        }
        md5.update(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!failure.empty()) {
        contentLog(engine::LogSeverity::Error, fmt::format("computeHash {}: {}", filename, failure));
        return {};
    }
    return md5.finish();
}

}  // namespace content
