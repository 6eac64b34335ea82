/*
 * Reads whole files and replaces them through a temporary file, reporting failures as text with
 * the system's reason. FileDescriptor closes the descriptor on every early return. A write must
 * keep its order: fill the temporary file, flush it, close it, rename it, then flush the
 * directory.
 */
#include "content/config/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "engine/file/Disk.h"

namespace content {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closing can report a late write error, so the writer closes explicitly.
    bool close() {
        int fd = fd_;
        // Cleared before closing so the destructor cannot close the same number again, which might
        // by then belong to another file.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

std::string reason(const std::string& path, int err) { return fmt::format("{}: {}", path, std::strerror(err)); }

// A rename is durable only once its directory is flushed. This is best effort: the new file is
// already in place, so errors are ignored.
void syncDirectory(const std::string& directory) {
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

ReadResult readWholeFile(const std::string& path, std::string& out, std::string& error) {
    out.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOTDIR means a parent in the path is a plain file, so the target cannot exist either.
        // Missing leaves `error` untouched.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        error = reason(path, errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    // The size is only a hint for the allocation; the loop reads to the end even if the file has
    // grown since.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n == 0) return ReadResult::Read;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = reason(path, errno);
            // Drops the part already read, so a failed read never passes for a short file.
            out.clear();
            return ReadResult::Failed;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    std::filesystem::path target(path);
    std::string directory = target.parent_path().string();
    std::error_code ec;
    if (!directory.empty()) std::filesystem::create_directories(directory, ec);
    if (ec) {
        error = fmt::format("{}: {}", directory, ec.message());
        return false;
    }
    // Placed in the target's own directory because rename is atomic only within one file system.
    // mkstemp replaces the six X in this string.
    std::string temporary = path + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) {
        error = reason(temporary, errno);
        return false;
    }
    // mkstemp creates the file private to the owner; a catalogue file is an ordinary file.
    ::fchmod(fd.get(), 0644);
    // Flushed before the rename; otherwise a crash could leave the new name on incomplete data.
    bool ok = engine::disk::writeAll(fd.get(), bytes.data(), bytes.size()) && ::fsync(fd.get()) == 0;
    // Saved now because closing may overwrite errno.
    int err = errno;
    // close() stands first so that it runs even after a failed write, whose earlier error is then
    // kept.
    if (!fd.close() && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = reason(path, err);
        return false;
    }
    syncDirectory(directory);
    return true;
}

}  // namespace content
