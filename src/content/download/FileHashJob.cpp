/*
 * Hashes a file on a thread that the constructor starts, and hands the result over through a
 * Shared block that both sides hold. The worker fills in the strings and then sets done; the main
 * thread copies the digest in collect(), after joining. cancel() raises stop and joins; a worker
 * that sees stop leaves done unset, so ready() stays false.
 */
#include "content/download/FileHashJob.h"

#include <utility>

#include <fmt/format.h>

#include "content/config/ContentLog.h"

namespace content {

// What the owner and the worker share.
struct FileHashJob::Shared {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::string hash;     // written by the worker before `done`
    std::string failure;
};

FileHashJob::FileHashJob(std::string path, engine::Digest::Kind kind)
    : path_(std::move(path)), shared_(std::make_shared<Shared>()) {
    worker_ = std::thread([shared = shared_, path = path_, kind] {
        std::string failure;
        std::string hash = engine::Digest::ofFile(kind, path, failure, &shared->stop);
        if (shared->stop) return;  // cancelled: no digest
        shared->hash = std::move(hash);
        shared->failure = std::move(failure);
        // The release store comes last and pairs with the acquire load in ready(), so a reader
        // that sees done also sees both strings.
        shared->done.store(true, std::memory_order_release);
    });
}

FileHashJob::~FileHashJob() { cancel(); }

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
    // Raised before the join, which would otherwise last until the whole file had been read.
    shared_->stop = true;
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
