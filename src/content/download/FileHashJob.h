#pragma once
// The MD5 of a file, computed without stalling the frame. Files up to a size limit are
// hashed at once on the calling thread; larger ones on a worker thread of their own, which
// the main thread polls once per frame. Either way the digest is the one
// Utility::computeHash gives (32 lower-case hexadecimal digits, empty when the file is
// missing or unreadable).
//
// The worker only reads the file and touches nothing else; a failure to read is logged by
// the main thread, in ready() or wait(), with Utility's text ("computeHash {file}: {why}").
// Destroying or cancelling a job stops the worker (it checks between reads) and waits for
// it, so the file may be deleted right after.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace content {

class FileHashJob {
public:
    // Hashes inline when the file has at most `inlineLimit` bytes.
    FileHashJob(std::string path, uint64_t inlineLimit);
    ~FileHashJob();
    FileHashJob(const FileHashJob&) = delete;
    FileHashJob& operator=(const FileHashJob&) = delete;

    // Main thread: whether the digest is there (never blocks).
    bool ready();
    // Main thread: blocks until the digest is there.
    void wait();
    void cancel();
    // Once ready.
    const std::string& hash() const { return hash_; }
    bool ranOnWorker() const { return worker_ != nullptr; }

    // The digest of the file, reading it in large blocks; `failure` says why it is empty
    // when the file exists but cannot be read. Stops early (empty) once `stop` is set.
    static std::string hashFile(const std::string& path, const std::atomic<bool>& stop, std::string& failure);

private:
    struct Worker;
    void reportFailure();

    std::string path_;
    std::string hash_;
    std::string failure_;
    bool ready_ = false;
    std::unique_ptr<Worker> worker_;
};

}  // namespace content
