#include "content/download/FileHashJob.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "content/config/ContentLog.h"
#include "content/config/Utility.h"

namespace content {
namespace {

constexpr size_t kReadBlock = 1 << 20;

struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

uint64_t fileLength(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<uint64_t>(info.st_size);
}

}  // namespace

struct FileHashJob::Worker {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::string hash;
    std::string failure;
    std::thread thread;

    void join() {
        if (thread.joinable()) thread.join();
    }
};

std::string FileHashJob::hashFile(const std::string& path, const std::atomic<bool>& stop, std::string& failure) {
    failure.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) failure = std::strerror(errno);
        return {};
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> ctx(EVP_MD_CTX_new());
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1;
    std::vector<unsigned char> buffer(kReadBlock);
    while (ok && !stop.load(std::memory_order_relaxed)) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
            ok = false;
            break;
        }
        ok = EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n)) == 1;
    }
    ::close(fd);
    if (!ok || stop.load(std::memory_order_relaxed)) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return {};
    return Utility::toHash(std::span<const uint8_t>(digest, length));
}

FileHashJob::FileHashJob(std::string path, uint64_t inlineLimit) : path_(std::move(path)) {
    if (fileLength(path_) <= inlineLimit) {
        std::atomic<bool> never{false};
        hash_ = hashFile(path_, never, failure_);
        ready_ = true;
        reportFailure();
        return;
    }
    worker_ = std::make_unique<Worker>();
    Worker* worker = worker_.get();
    worker->thread = std::thread([worker, path = path_] {
        worker->hash = hashFile(path, worker->stop, worker->failure);
        worker->done.store(true, std::memory_order_release);
    });
}

FileHashJob::~FileHashJob() { cancel(); }

bool FileHashJob::ready() {
    if (ready_) return true;
    if (!worker_ || !worker_->done.load(std::memory_order_acquire)) return false;
    wait();
    return true;
}

void FileHashJob::wait() {
    if (ready_ || !worker_) return;
    worker_->join();
    hash_ = std::move(worker_->hash);
    failure_ = std::move(worker_->failure);
    ready_ = true;
    reportFailure();
}

void FileHashJob::cancel() {
    if (!worker_ || ready_) return;
    worker_->stop.store(true, std::memory_order_relaxed);
    worker_->join();
    hash_.clear();
    ready_ = true;
}

void FileHashJob::reportFailure() {
    if (!failure_.empty()) contentLog(engine::LogSeverity::Error, fmt::format("computeHash {}: {}", path_, failure_));
}

}  // namespace content
