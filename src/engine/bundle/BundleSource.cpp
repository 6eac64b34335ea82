/*
 * Serves byte ranges of a bundle out of a file descriptor or a string held in memory. Both readers
 * check the range against the bundle's size first and then either fill the whole buffer or report
 * an error. The file reader keeps its descriptor from opening to destruction and adds the bundle's
 * base to each offset.
 */
#include "engine/bundle/BundleSource.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

std::unique_ptr<FileBundleSource> FileBundleSource::open(const std::string& path, uint64_t offset,
                                                         std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    auto fileSize = static_cast<uint64_t>(info.st_size);
    if (offset > fileSize) {
        error = "the file is shorter than the offset " + std::to_string(offset);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileBundleSource>(new FileBundleSource(fd, path, offset, fileSize - offset));
}

FileBundleSource::~FileBundleSource() { ::close(fd_); }

bool FileBundleSource::read(uint64_t offset, size_t size, char* out, std::string& error) const {
    // Subtracting from the size avoids the wrap that offset + size could have. With size_ 100, a
    // read of 20 at 90 fails because 20 > 10.
    if (offset > size_ || size > size_ - offset) {
        error = "read beyond the end of the bundle";
        return false;
    }
    size_t done = 0;
    while (done < size) {
        // pread may deliver fewer bytes than asked, so each round resumes after what has arrived.
        // It leaves the descriptor's file position alone.
        ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(base_ + offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            error = "the file ended early";
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool MemoryBundleSource::read(uint64_t offset, size_t size, char* out, std::string& error) const {
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
        error = "read beyond the end of the bundle";
        return false;
    }
    if (size > 0) std::memcpy(out, bytes_.data() + offset, size);
    return true;
}

}  // namespace engine
