#include "content/download/FileHashJob.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "content/config/ContentLog.h"
#include "content/config/Utility.h"

namespace content {
namespace {

constexpr size_t kReadBlock = 1 << 20;
constexpr uint64_t kWakeStep = 64 << 10;

class Md5 {
public:
    Md5() : ctx_(EVP_MD_CTX_new()) { reset(); }
    ~Md5() { EVP_MD_CTX_free(ctx_); }
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void reset() { ok_ = ctx_ && EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) == 1; }
    void update(const void* data, size_t size) { ok_ = ok_ && EVP_DigestUpdate(ctx_, data, size) == 1; }
    // Empty when libcrypto failed, so the result never matches a real hash.
    std::string finish() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        if (!ok_ || EVP_DigestFinal_ex(ctx_, digest, &length) != 1) return {};
        return Utility::toHash(std::span<const uint8_t>(digest, length));
    }

private:
    EVP_MD_CTX* ctx_;
    bool ok_ = false;
};

}  // namespace

// What the owner and the worker share, under `mutex`.
struct FileHashJob::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t allowed = 0;
    uint64_t wokenAt = 0;     // allowed when the worker was last woken for it
    uint64_t generation = 0;  // bumped by restart()
    bool finishing = false;
    bool stop = false;
    bool changed = false;  // the owner said something since the worker last looked
    std::atomic<bool> done{false};
    std::string hash;
    std::string failure;
};

std::string FileHashJob::hashFile(const std::string& path, std::string& failure) {
    failure.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) failure = std::strerror(errno);
        return {};
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    Md5 md5;
    std::vector<unsigned char> buffer(kReadBlock);
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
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

FileHashJob::FileHashJob(std::string path) : path_(std::move(path)), shared_(std::make_shared<Shared>()) {
    worker_ = std::thread([shared = shared_, path = path_] {
        Md5 md5;
        std::vector<unsigned char> buffer(kReadBlock);
        uint64_t hashed = 0;
        uint64_t generation = 0;
        int fd = -1;
        std::string failure;
        auto closeFile = [&] {
            if (fd >= 0) ::close(std::exchange(fd, -1));
        };
        for (;;) {
            uint64_t allowed = 0;
            bool finishing = false;
            {
                std::unique_lock lock(shared->mutex);
                // Sleeps until there is something new to read or to do.
                shared->wake.wait(lock, [&] {
                    return shared->stop || shared->generation != generation || shared->finishing ||
                           (shared->changed && shared->allowed > hashed);
                });
                if (shared->stop) break;
                shared->changed = false;
                if (shared->generation != generation) {
                    generation = shared->generation;
                    md5.reset();
                    hashed = 0;
                    closeFile();  // the file may have been made anew
                    failure.clear();
                }
                allowed = shared->allowed;
                finishing = shared->finishing;
            }
            if (fd < 0) {
                fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0 && errno != ENOENT && errno != ENOTDIR) failure = std::strerror(errno);
            }
            // Reads what is there, block by block, up to the allowed length (to the end once
            // finishing). Bytes still in the writer's buffer are read on a later wake.
            bool atEnd = fd < 0;
            while (!atEnd && failure.empty() && (finishing || hashed < allowed)) {
                size_t want = buffer.size();
                if (!finishing) want = static_cast<size_t>(std::min<uint64_t>(want, allowed - hashed));
                ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(hashed));
                if (n < 0) {
                    if (errno == EINTR) continue;
                    failure = std::strerror(errno);
                    break;
                }
                if (n == 0) {
                    atEnd = true;
                    break;
                }
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->stop || shared->generation != generation) break;  // stale block
                }
                md5.update(buffer.data(), static_cast<size_t>(n));
                hashed += static_cast<uint64_t>(n);
            }
            std::lock_guard lock(shared->mutex);
            if (shared->stop) break;
            if (shared->generation != generation) continue;
            if (finishing && (atEnd || !failure.empty())) {
                shared->failure = failure;
                if (failure.empty() && fd >= 0) shared->hash = md5.finish();
                shared->done.store(true, std::memory_order_release);
                break;
            }
        }
        closeFile();
    });
}

FileHashJob::~FileHashJob() { cancel(); }

void FileHashJob::allow(uint64_t bytes) {
    std::lock_guard lock(shared_->mutex);
    if (bytes <= shared_->allowed) return;
    shared_->allowed = bytes;
    shared_->changed = true;
    // The worker is woken for large steps only: a wake per network chunk would cost more
    // than the hashing. finish() wakes it for the rest.
    if (bytes >= shared_->wokenAt + kWakeStep) {
        shared_->wokenAt = bytes;
        shared_->wake.notify_one();
    }
}

void FileHashJob::restart() {
    std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->allowed = 0;
    shared_->wokenAt = 0;
    shared_->wake.notify_one();
}

void FileHashJob::finish() {
    std::lock_guard lock(shared_->mutex);
    shared_->finishing = true;
    shared_->wake.notify_one();
}

bool FileHashJob::ready() {
    if (!ready_ && shared_->done.load(std::memory_order_acquire)) collect();
    return ready_;
}

void FileHashJob::wait() {
    if (ready_) return;
    if (worker_.joinable()) worker_.join();
    collect();
}

void FileHashJob::cancel() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->wake.notify_one();
    }
    worker_.join();
}

void FileHashJob::collect() {
    if (worker_.joinable()) worker_.join();
    if (!shared_->done.load(std::memory_order_acquire)) return;  // cancelled: no digest
    hash_ = shared_->hash;
    ready_ = true;
    if (!shared_->failure.empty())
        contentLog(engine::LogSeverity::Error, fmt::format("computeHash {}: {}", path_, shared_->failure));
}

}  // namespace content
