#pragma once
// Files below a trusted directory, reached without following a symbolic link anywhere below
// it. The directory itself is configuration and may be reached through links (a data
// directory moved to another disk); every component under it must be a real directory and
// the last one a real file. So a link planted in a download or data directory can never
// turn a write, a deletion or a size query into one somewhere else.
//
// The walk opens one component at a time relative to the last (openat with O_NOFOLLOW),
// which needs no particular kernel. Paths are compared lexically first: both made absolute
// and normal ("." and ".." folded, repeated separators dropped), the file must lie strictly
// below the directory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::confined {

// The components of `path` below `root`; empty when `path` is not strictly below it (or
// either is empty or holds a NUL byte).
std::vector<std::string> componentsBelow(std::string_view path, std::string_view root);

// A file descriptor to own and close, or why there is none.
struct Opened {
    int fd = -1;
    std::string error;
};

// Opens `path` with `flags` (O_WRONLY with O_CREAT, O_TRUNC or O_APPEND as wanted; O_NOFOLLOW
// and O_CLOEXEC are added), creating `root` and the directories below it that are missing.
// A link in the last place is refused, except with O_TRUNC: the file is being replaced
// anyway, so the link itself is removed and a new file made in its place.
Opened openForWriting(std::string_view root, std::string_view path, int flags);

// The length of the regular file at `path`; none when it is missing, not a regular file, or
// only reachable through a link.
std::optional<uint64_t> fileSize(std::string_view root, std::string_view path);

// Removes the file at `path` (a link there is removed itself, never what it points to).
// True when something was removed; false when there was nothing, or, with `error` saying
// why, when it could not be removed.
bool removeFile(std::string_view root, std::string_view path, std::string* error = nullptr);

}  // namespace engine::confined
