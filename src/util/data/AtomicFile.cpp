#include "util/data/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "engine/file/Disk.h"

namespace util {
namespace {

std::function<void(std::string_view, const std::string&)>& hook() {
    static std::function<void(std::string_view, const std::string&)> h;
    return h;
}

void reach(std::string_view point, const std::string& path) {
    if (hook()) hook()(point, path);
}

bool fail(std::string* error, const std::string& what, const std::string& path) {
    if (error) {
        std::string text = what;
        text.append(" ").append(path).append(": ").append(std::strerror(errno));
        *error = std::move(text);
    }
    return false;
}

void syncDirectoryOf(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename already happened; the entry reaches the disk anyway
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    const std::string temp = path + ".tmp";
    // A fresh file of our own: a stale one (or a link planted there) goes first, and the open
    // neither follows a link nor reuses an existing file. The rename replaces a link at
    // `path` itself, never what it points to.
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot create", temp);
    reach("open", path);
    const size_t half = bytes.size() / 2;
    bool ok = engine::disk::writeAll(fd, bytes.data(), half);
    if (ok) reach("write-half", path);
    ok = ok && engine::disk::writeAll(fd, bytes.data() + half, bytes.size() - half);
    if (ok) reach("written", path);
    if (!ok) {
        fail(error, "cannot write", temp);
    } else if (::fsync(fd) != 0) {
        ok = fail(error, "cannot flush", temp);
    }
    if (::close(fd) != 0 && ok) ok = fail(error, "cannot close", temp);
    if (ok) reach("synced", path);
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = fail(error, "cannot replace", path);
    if (!ok) {
        int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    reach("renamed", path);
    syncDirectoryOf(path);
    return true;
}

void setAtomicWriteHook(std::function<void(std::string_view, const std::string&)> h) { hook() = std::move(h); }

}  // namespace util
