/*
 * Works on files through directory descriptors instead of whole path strings. openForWriting(),
 * fileSize() and removeFile() each start with openParent(), which splits the path with
 * componentsBelow(), opens the root and walks down to the directory holding the last name. Each
 * then does its own final step relative to that open directory, so renaming or replacing a
 * directory above it cannot redirect the step. Failures come back as text or an empty result, not
 * as exceptions of their own.
 */
#include "engine/file/ConfinedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine::confined {
namespace {

namespace fs = std::filesystem;

// Empty when the text cannot be made absolute.
fs::path normalized(std::string_view text) {
    // System calls end a path at the first NUL, so they would see a shorter path than the one
    // compared here.
    if (text.empty() || text.find('\0') != std::string_view::npos) return {};
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(text), ec);
    if (ec) return {};
    return absolute.lexically_normal();
}

// Owns one descriptor, with -1 for none. It can be moved but not copied, so each descriptor is
// closed once.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        // The previous descriptor moves into `other` and is closed when that goes; in the walk
        // below this releases the directory just left.
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Asked after a failed open, whose errno need not tell a link from a plain file in a directory's
// place. False also when the name cannot be examined.
bool isLink(int directory, const std::string& name) {
    struct stat info {};
    return ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

std::string linkRefusal(std::string_view path) {
    return "Refused to follow a symbolic link on the way to " + std::string(path);
}

std::string systemError(std::string_view what, std::string_view path, int error) {
    return std::string(what) + " " + std::string(path) + ": " + std::strerror(error);
}

// The directory that holds the last of `parts`, opened without following links below `root`.
// `missing` is set (and nothing else) when a directory on the way does not exist and may not
// be created.
struct Parent {
    Descriptor directory;
    std::string name;  // the last component
    std::string error;
    bool missing = false;
};

// For root "/data" and path "/data/a/b.txt" this opens "/data", then "a", and returns that
// directory with the name "b.txt". On failure `error` is set and `directory` stays empty, so
// callers must test `error` before using it.
Parent openParent(std::string_view root, std::string_view path, bool create) {
    Parent parent;
    const std::vector<std::string> parts = componentsBelow(path, root);
    if (parts.empty()) {
        parent.error = "Refused a path outside " + std::string(root) + ": " + std::string(path);
        return parent;
    }
    const std::string top = normalized(root).string();
    if (create) {
        std::error_code ec;
        fs::create_directories(top, ec);
        if (ec) {
            parent.error = "Cannot create directory " + top + ": " + ec.message();
            return parent;
        }
    }
    // No O_NOFOLLOW here, unlike the opens below: the root itself may be a link.
    Descriptor directory(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) {
        parent.missing = errno == ENOENT;
        parent.error = systemError("Cannot open directory", top, errno);
        return parent;
    }
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        int next = ::openat(directory.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            // EEXIST means someone else made the name in the meantime; the second open then
            // decides whether it is a real directory.
            if (::mkdirat(directory.get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
                parent.error = systemError("Cannot create directory", path, errno);
                return parent;
            }
            next = ::openat(directory.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) {
            // Saved first, because the call in isLink() can overwrite errno.
            const int error = errno;
            if (isLink(directory.get(), part)) {
                parent.error = linkRefusal(path);
            } else {
                parent.missing = error == ENOENT;
                std::string walked = top;
                // Names the directory that failed, not the whole path asked for.
                for (size_t j = 0; j <= i; ++j) walked += "/" + parts[j];
                parent.error = systemError(create ? "Cannot create directory" : "Cannot open directory", walked, error);
            }
            return parent;
        }
        directory = Descriptor(next);
    }
    parent.directory = std::move(directory);
    parent.name = parts.back();
    return parent;
}

}  // namespace

std::vector<std::string> componentsBelow(std::string_view path, std::string_view root) {
    const fs::path file = normalized(path);
    fs::path top = normalized(root);
    if (file.empty() || top.empty()) return {};
    // "a/b/" normalizes with an empty last component; drop it for the comparison.
    if (!top.has_filename()) top = top.parent_path();
    // Compared component by component, so "/data2/x" does not count as below "/data", as it would
    // with a plain text prefix.
    auto fileIt = file.begin();
    for (auto topIt = top.begin(); topIt != top.end(); ++topIt, ++fileIt) {
        if (fileIt == file.end() || *fileIt != *topIt) return {};
    }
    std::vector<std::string> parts;
    for (; fileIt != file.end(); ++fileIt) {
        // A leading ".." after normalizing climbs out; an empty part is a trailing separator.
        if (*fileIt == ".." || fileIt->empty()) return {};
        parts.push_back(fileIt->string());
    }
    return parts;
}

Opened openForWriting(std::string_view root, std::string_view path, int flags) {
    Opened opened;
    Parent parent = openParent(root, path, true);
    if (!parent.error.empty()) {
        opened.error = std::move(parent.error);
        return opened;
    }
    const int dir = parent.directory.get();
    const char* name = parent.name.c_str();
    int fd = ::openat(dir, name, flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && isLink(dir, parent.name)) {
        // Without O_TRUNC, as when appending, the old content matters, so the link is refused.
        // Otherwise ENOENT from the unlink means the link is already gone, and O_EXCL makes the
        // new open fail if anything has taken the name since. If the unlink fails, `fd` stays
        // negative and its errno is reported below.
        if (!(flags & O_TRUNC)) {
            opened.error = linkRefusal(path);
            return opened;
        }
        // Replaced anyway: the link goes, a file of our own takes its place.
        if (::unlinkat(dir, name, 0) == 0 || errno == ENOENT)
            fd = ::openat(dir, name, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    }
    if (fd < 0) {
        opened.error = systemError("Cannot open", path, errno);
        return opened;
    }
    opened.fd = fd;
    return opened;
}

std::optional<uint64_t> fileSize(std::string_view root, std::string_view path) {
    Parent parent = openParent(root, path, false);
    if (!parent.error.empty()) return std::nullopt;
    struct stat info {};
    // Examines a link itself instead of its target, so a link fails the regular file test below.
    if (::fstatat(parent.directory.get(), parent.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

bool removeFile(std::string_view root, std::string_view path, std::string* error) {
    Parent parent = openParent(root, path, false);
    // Tested before `error`, which is filled in for a missing directory too: nothing to delete is
    // no failure to report.
    if (parent.missing) return false;
    if (!parent.error.empty()) {
        if (error) *error = std::move(parent.error);
        return false;
    }
    // Without AT_REMOVEDIR this does not remove directories; one in the last place ends as an
    // error.
    if (::unlinkat(parent.directory.get(), parent.name.c_str(), 0) == 0) return true;
    if (errno != ENOENT && error) *error = systemError("Cannot delete", path, errno);
    return false;
}

}  // namespace engine::confined
