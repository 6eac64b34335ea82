#pragma once
// Message digests through libcrypto, as the content catalogue writes them: lower-case
// hexadecimal, MD5 (32 digits, the catalogue's hashes) or SHA-256 (64 digits, the hashes a
// signed catalogue adds). A digest that libcrypto failed to make is the empty text, so that
// it never matches a real one.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Digest {
public:
    enum class Kind { Md5, Sha256 };

    explicit Digest(Kind kind);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    // Starts over.
    void reset();
    void update(const void* data, size_t size);
    // The digest of everything since the last reset; the object must be reset before reuse.
    std::string finish();

    static std::string of(Kind kind, std::string_view bytes);
    static std::string of(Kind kind, std::span<const uint8_t> bytes);
    // The digest of a whole file, read in large blocks on the calling thread. Empty when the
    // file is missing; also empty, with `failure` saying why, when it cannot be read. With
    // `stop`, reading ends early (empty, no failure) once it is set, from any thread.
    static std::string ofFile(Kind kind, const std::string& path, std::string& failure,
                              const std::atomic<bool>* stop = nullptr);

private:
    struct Context;
    Kind kind_;
    std::unique_ptr<Context> context_;
    bool ok_ = false;
};

}  // namespace engine
