#pragma once
// The MD5 of a file, computed on a worker thread so that verifying a big download never
// stalls a frame. The worker can follow a file while it is being written: the owner says
// how many bytes from the start are final (allow), and the worker hashes them as they come,
// so that when the transfer ends only the tail is left. finish() says the file is complete:
// the worker hashes to its end, and the digest is then exactly Utility::computeHash's (32
// lower-case hexadecimal digits; empty when the file is missing or unreadable).
//
// restart() forgets everything hashed so far (the file started over). The worker only
// reads the file; a failure to read is logged by the main thread, in ready() or wait(),
// with Utility's text ("computeHash {file}: {why}"). Destroying or cancelling a job stops
// the worker (it checks between reads) and waits for it, so the file may be deleted right
// after. Main thread only, apart from the worker itself.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace content {

class FileHashJob {
public:
    explicit FileHashJob(std::string path);
    ~FileHashJob();
    FileHashJob(const FileHashJob&) = delete;
    FileHashJob& operator=(const FileHashJob&) = delete;

    // Bytes [0, bytes) of the file are final.
    void allow(uint64_t bytes);
    void restart();
    // The file is complete.
    void finish();

    // Whether the digest is there (never blocks).
    bool ready();
    // Blocks until the digest is there (finish() must have been called).
    void wait();
    void cancel();
    // Once ready.
    const std::string& hash() const { return hash_; }

    // The digest of a whole file on the calling thread, reading it in large blocks;
    // `failure` says why it is empty when the file exists but cannot be read.
    static std::string hashFile(const std::string& path, std::string& failure);

private:
    struct Shared;
    void collect();

    std::string path_;
    std::string hash_;
    bool ready_ = false;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

}  // namespace content
