#pragma once
// The MD5 of a whole file, computed on a worker thread so that verifying a big download
// never stalls a frame. The digest is exactly Utility::computeHash's (32 lower-case
// hexadecimal digits; empty when the file is missing or unreadable); a job of kind Sha256
// gives the file's SHA-256 instead (64 digits), for the check of signed catalogues. A failure to read is
// logged by the main thread, in ready() or wait(), with Utility's text
// ("computeHash {file}: {why}").
//
// Downloads mostly need no job: their transfer hashes the bytes as they arrive. A job is for
// files that were not written from their start by one transfer (a resumed download).
// Destroying or cancelling a job stops the worker (it checks between reads) and waits for
// it, so the file may be deleted right after. Main thread only, apart from the worker.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/hash/Digest.h"

namespace content {

class FileHashJob {
public:
    // Starts hashing at once.
    explicit FileHashJob(std::string path, engine::Digest::Kind kind = engine::Digest::Kind::Md5);
    ~FileHashJob();
    FileHashJob(const FileHashJob&) = delete;
    FileHashJob& operator=(const FileHashJob&) = delete;

    // Whether the digest is there (never blocks).
    bool ready();
    // Blocks until the digest is there.
    void wait();
    void cancel();
    // Once ready.
    const std::string& hash() const { return hash_; }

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
