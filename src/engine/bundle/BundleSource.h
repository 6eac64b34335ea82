#pragma once
// Where a bundle's bytes come from: a file read with positioned reads (no mapping, so a
// file that shrinks under an open bundle gives read errors instead of a crash), or bytes
// held in memory. Offsets are relative to the bundle's start, which for a file may lie
// some bytes into it (the prefix of protected content).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class BundleSource {
public:
    virtual ~BundleSource() = default;
    // Bytes from the bundle's start to the end of the source.
    virtual uint64_t size() const = 0;
    // Reads exactly `size` bytes at `offset` into `out`; false (and `error`) otherwise.
    virtual bool read(uint64_t offset, size_t size, char* out, std::string& error) const = 0;
    // Where the bytes come from, for messages.
    virtual const std::string& describe() const = 0;
};

class FileBundleSource final : public BundleSource {
public:
    // Null and `error` when the file cannot be opened or is shorter than `offset`.
    static std::unique_ptr<FileBundleSource> open(const std::string& path, uint64_t offset, std::string& error);
    ~FileBundleSource() override;

    uint64_t size() const override { return size_; }
    bool read(uint64_t offset, size_t size, char* out, std::string& error) const override;
    const std::string& describe() const override { return path_; }

private:
    FileBundleSource(int fd, std::string path, uint64_t base, uint64_t size)
        : fd_(fd), path_(std::move(path)), base_(base), size_(size) {}

    int fd_;
    std::string path_;
    uint64_t base_;
    uint64_t size_;
};

class MemoryBundleSource final : public BundleSource {
public:
    explicit MemoryBundleSource(std::string bytes, std::string description = "<memory>")
        : bytes_(std::move(bytes)), description_(std::move(description)) {}

    uint64_t size() const override { return bytes_.size(); }
    bool read(uint64_t offset, size_t size, char* out, std::string& error) const override;
    const std::string& describe() const override { return description_; }

private:
    std::string bytes_;
    std::string description_;
};

}  // namespace engine
