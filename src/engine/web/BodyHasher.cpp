#include "engine/web/BodyHasher.h"

#include <optional>
#include <thread>
#include <utility>

#include "engine/hash/Digest.h"
#include "engine/hash/Md5.h"

namespace engine {
namespace {

// Threads kept for hashers. A job never waits behind another (a hasher runs until its
// transfer ends, and the transfer may wait for its own hasher): a new thread starts
// whenever the jobs outnumber the idle threads. Never destroyed: idle threads wait for
// ever, and the process ends with them.
class HashThreads {
public:
    static HashThreads& instance() {
        static auto* threads = new HashThreads();
        return *threads;
    }

    void run(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (jobs_.size() > idle_) {
            std::thread([this] { serve(); }).detach();
        } else {
            wake_.notify_one();
        }
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            wake_.wait(lock, [&] { return !jobs_.empty(); });
            --idle_;
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    size_t idle_ = 0;
};

}  // namespace

BodyHasher::BodyHasher(bool sha256) : sha256_(sha256) {
    HashThreads::instance().run([this] { run(); });
}

BodyHasher::~BodyHasher() {
    std::unique_lock lock(mutex_);
    stop_ = true;
    wake_.notify_one();
    drained_.notify_all();
    drained_.wait(lock, [&] { return ended_; });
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
    std::optional<Digest> sha256;
    if (sha256_) sha256.emplace(Digest::Kind::Sha256);
    std::unique_lock lock(mutex_);
    Done done;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || finishing_ || queuedBytes_ >= kWakeBytes; });
        if (stop_) break;
        if (queue_.empty()) {  // finishing, and everything is hashed
            done = std::move(done_);
            break;
        }
        std::string piece = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        md5.update(piece.data(), piece.size());
        if (sha256) sha256->update(piece.data(), piece.size());
        lock.lock();
        queuedBytes_ -= piece.size();
        spare_.push_back(std::move(piece));
        drained_.notify_all();
    }
    if (done) {
        lock.unlock();
        done(md5.finish(), sha256 ? sha256->finish() : std::string());
        lock.lock();
    }
    // The last touch of this object: its destructor may run once the lock is released.
    ended_ = true;
    drained_.notify_all();
}

}  // namespace engine
