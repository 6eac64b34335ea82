#pragma once
// The MD5 of a transfer's body (and its SHA-256 when asked), computed beside the transport instead of on its thread: the
// transport hands over a copy of each piece it stored and goes on receiving while a thread
// of the hasher's own digests it. So several transfers hash on several cores, and the file
// is never read back. The threads are kept for later hashers (starting one per transfer
// would cost a good part of the hashing); every hasher has one to itself while it lives. At most kMaxQueuedBytes wait; beyond that, feed() waits for the
// hasher to catch up.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class BodyHasher {
public:
    static constexpr size_t kMaxQueuedBytes = 8 << 20;
    // The hasher is woken once this much waits (or at the end): a wake per network piece
    // would cost more than the hashing.
    static constexpr size_t kWakeBytes = 512 << 10;
    // The MD5, and the SHA-256 or "" when not asked for.
    using Done = std::function<void(std::string md5, std::string sha256)>;

    explicit BodyHasher(bool sha256 = false);
    // Stops the thread; what it has not hashed yet is dropped and `done` never runs.
    ~BodyHasher();
    BodyHasher(const BodyHasher&) = delete;
    BodyHasher& operator=(const BodyHasher&) = delete;

    void feed(const char* data, size_t size);
    // No more bytes: once the rest is hashed, `done` runs on the hasher's thread.
    void finish(Done done);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;      // the hasher: bytes, the end, or stop
    std::condition_variable drained_;   // the feeder: room again
    std::deque<std::string> queue_;
    std::vector<std::string> spare_;    // emptied buffers, reused (a fresh one per piece would cost more than the copy)
    size_t queuedBytes_ = 0;
    Done done_;
    bool finishing_ = false;
    bool stop_ = false;
    bool sha256_ = false;
    bool ended_ = false;  // run() has returned: the thread is back with the others
};

}  // namespace engine
