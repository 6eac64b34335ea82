/*
 * Computes MD5 or SHA-256 through OpenSSL's EVP calls and returns it as lowercase hex. A digest is
 * ready once constructed, takes data in any number of update() calls and gives its text in
 * finish(). `ok_` carries a failure from any step to the end, where it shows as an empty string.
 */
#include "engine/hash/Digest.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <openssl/evp.h>

namespace engine {

struct Digest::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Digest::Digest(Kind kind) : kind_(kind), context_(std::make_unique<Context>()) { reset(); }

Digest::~Digest() = default;

void Digest::reset() {
    const EVP_MD* md = kind_ == Kind::Md5 ? EVP_md5() : EVP_sha256();
    // Also false when the context could not be allocated, which keeps update() and finish() from
    // using a null one.
    ok_ = context_->ctx && EVP_DigestInit_ex(context_->ctx, md, nullptr) == 1;
}

void Digest::update(const void* data, size_t size) {
    ok_ = ok_ && EVP_DigestUpdate(context_->ctx, data, size) == 1;
}

std::string Digest::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool made = ok_ && EVP_DigestFinal_ex(context_->ctx, digest, &length) == 1;
    // The context is used up: until reset(), further updates are ignored and finish() returns an
    // empty string.
    ok_ = false;
    if (!made) return {};
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(length * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: 0xa5 gives 'a', then '5'.
        text[2 * i] = digits[digest[i] >> 4];
        text[2 * i + 1] = digits[digest[i] & 0x0f];
    }
    return text;
}

std::string Digest::of(Kind kind, std::string_view bytes) {
    Digest digest(kind);
    digest.update(bytes.data(), bytes.size());
    return digest.finish();
}

std::string Digest::of(Kind kind, std::span<const uint8_t> bytes) {
    return of(kind, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// An empty result has several meanings: `failure` holds text for a read or open error, but stays
// empty for a missing file or a requested stop.
std::string Digest::ofFile(Kind kind, const std::string& path, std::string& failure, const std::atomic<bool>* stop) {
    failure.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) failure = std::strerror(errno);
        return {};
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Digest digest(kind);
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        // Checked before each read of up to 1 MiB, so a stop waits for at most the block in
        // progress.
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
        digest.update(buffer.data(), static_cast<size_t>(n));
    }
    ::close(fd);
    return failure.empty() ? digest.finish() : std::string();
}

}  // namespace engine
