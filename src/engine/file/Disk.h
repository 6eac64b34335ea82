#pragma once
// What file writers ask of the disk, in one place: how much is free, and the write itself.
// Tests act out a full disk here instead of mounting one (which needs root).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::disk {

// Bytes an ordinary writer may still use on the file system of `path` (or of its nearest
// existing parent directory); none when that cannot be told.
std::optional<uint64_t> freeBytes(const std::string& path);

// Writes all of `data` to `fd`. False with errno set when it cannot (ENOSPC: the disk is
// full); the bytes that fitted may have been written.
bool writeAll(int fd, const void* data, size_t size);

// Tests: from now on every disk has `bytes` free. freeBytes() reports what is left of them,
// and writes past them fail with ENOSPC after writing what fits (deleting files gives
// nothing back). None: the real disks again, as with every new engine owner.
void simulateFreeBytes(std::optional<uint64_t> bytes);

}  // namespace engine::disk
