#pragma once
// MD5 digests through libcrypto, as the content catalogue writes them: 32 lower-case
// hexadecimal digits. A digest that libcrypto failed to make is the empty text, so that it
// never matches a real one.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    // Starts over.
    void reset();
    void update(const void* data, size_t size);
    // The digest of everything since the last reset; the object must be reset before reuse.
    std::string finish();

    // The digest of a whole file, read in large blocks on the calling thread. Empty when the
    // file is missing; also empty, with `failure` saying why, when it cannot be read. With
    // `stop`, reading ends early (empty, no failure) once it is set, from any thread.
    static std::string ofFile(const std::string& path, std::string& failure, const std::atomic<bool>* stop = nullptr);

private:
    struct Context;
    std::unique_ptr<Context> context_;
    bool ok_ = false;
};

}  // namespace engine
