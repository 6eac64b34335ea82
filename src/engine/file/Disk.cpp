#include "engine/file/Disk.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/EngineParts.h"

namespace engine::disk {
namespace {

// Written from the transport's thread, set from the main thread.
struct Simulation {
    std::atomic<bool> active{false};
    std::atomic<uint64_t> left{0};
};

// A part of the engine's owner, made before and dropped after its web requests (which abort
// their transfers when they go), so no transfer writes while the slot changes.
struct DiskState {
    std::unique_ptr<Simulation> simulation = std::make_unique<Simulation>();
};

constinit Owned<DiskState> owned{"the disk simulation", "engine::EngineRuntime"};
Simulation& simulation() { return *owned.current().simulation; }

// Writes with no owner alive (a save while the process exits) go to the real disk.
bool simulated() {
    const DiskState* state = owned.find();
    return state && state->simulation->active;
}

// Takes up to `wanted` bytes of the simulated space; what was granted.
size_t reserve(size_t wanted) {
    auto& left = simulation().left;
    uint64_t current = left.load();
    uint64_t granted = 0;
    do {
        granted = std::min<uint64_t>(current, wanted);
    } while (!left.compare_exchange_weak(current, current - granted));
    return static_cast<size_t>(granted);
}

bool writeRaw(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<uint64_t> freeBytes(const std::string& path) {
    if (simulated()) return simulation().left.load();
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path existing = fs::absolute(fs::path(path), ec);
    if (ec) return std::nullopt;
    while (!fs::exists(existing, ec) && existing.has_parent_path() && existing != existing.parent_path())
        existing = existing.parent_path();
    struct statvfs info {};
    if (::statvfs(existing.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

bool writeAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    if (!simulated()) return writeRaw(fd, bytes, size);
    const size_t granted = reserve(size);
    if (!writeRaw(fd, bytes, granted)) return false;
    if (granted == size) return true;
    errno = ENOSPC;
    return false;
}

void simulateFreeBytes(std::optional<uint64_t> bytes) {
    simulation().left = bytes.value_or(0);
    simulation().active = bytes.has_value();
}

}  // namespace engine::disk

engine::OwnedPart engine::parts::disk() { return engine::disk::owned.create(); }
