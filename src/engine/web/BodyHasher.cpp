#include "engine/web/BodyHasher.h"

#include <utility>

#include "engine/hash/Md5.h"

namespace engine {

BodyHasher::BodyHasher() : thread_([this] { run(); }) {}

BodyHasher::~BodyHasher() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    drained_.notify_all();
    thread_.join();
}

void BodyHasher::feed(const char* data, size_t size) {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [&] { return stop_ || queuedBytes_ < kMaxQueuedBytes; });
    if (stop_) return;
    std::string piece;
    if (!spare_.empty()) {
        piece = std::move(spare_.back());
        spare_.pop_back();
    }
    piece.assign(data, size);
    queuedBytes_ += size;
    queue_.push_back(std::move(piece));
    const bool wake = queuedBytes_ >= kWakeBytes;
    lock.unlock();
    if (wake) wake_.notify_one();
}

void BodyHasher::finish(Done done) {
    {
        std::lock_guard lock(mutex_);
        done_ = std::move(done);
        finishing_ = true;
    }
    wake_.notify_one();
}

void BodyHasher::run() {
    Md5 md5;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || finishing_ || queuedBytes_ >= kWakeBytes; });
        if (stop_) return;
        if (queue_.empty()) break;  // finishing, and everything is hashed
        std::string piece = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        md5.update(piece.data(), piece.size());
        lock.lock();
        queuedBytes_ -= piece.size();
        spare_.push_back(std::move(piece));
        drained_.notify_one();
    }
    Done done = std::move(done_);
    lock.unlock();
    if (done) done(md5.finish());
}

}  // namespace engine
