/*
 * Builds an MD5 digest in steps on a libcrypto context and writes it out as hexadecimal text. The
 * ok_ flag carries a failure from reset or update through to finish, so a caller only has to look
 * for empty text at the end. ofFile drives the same steps over a file read in blocks of 1 MiB.
 */
#include "engine/hash/Md5.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

namespace engine {

struct Md5::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5::Md5() : context_(std::make_unique<Context>()) { reset(); }

Md5::~Md5() = default;

void Md5::reset() { ok_ = context_->ctx && EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr) == 1; }

void Md5::update(const void* data, size_t size) {
    ok_ = ok_ && EVP_DigestUpdate(context_->ctx, data, size) == 1;
}

std::string Md5::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool made = ok_ && EVP_DigestFinal_ex(context_->ctx, digest, &length) == 1;
    // Until reset sets the flag again, a second finish gives empty text and update does nothing.
    ok_ = false;
    if (!made) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte comes first: 0x3a becomes "3" and then "a".
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 0x0f];
    }
    return text;
}

std::string Md5::ofFile(const std::string& path, std::string& failure, const std::atomic<bool>* stop) {
    failure.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // An absent path leaves the failure text empty, which lets the caller tell it from a file
        // that exists but cannot be opened.
        if (errno != ENOENT && errno != ENOTDIR) failure = std::strerror(errno);
        return {};
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Md5 md5;
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            ::close(fd);
            return {};
        }
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
            break;
        }
        md5.update(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    return failure.empty() ? md5.finish() : std::string();
}

}  // namespace engine
