/*
 * Reports the fixed memory size when one is set, and otherwise asks the operating system anew on
 * each call.
 */
#include "host/display/SystemMemory.h"

#include <unistd.h>

#include <limits>

#include "host/display/DisplayParts.h"

namespace host {
namespace {

struct MemoryState {
    std::optional<int32_t> fixedSize;
};

constinit engine::Owned<MemoryState> owned{"the memory size", "host::DisplayRuntime"};
std::optional<int32_t>& fixedSize() { return owned.current().fixedSize; }

int32_t physicalMB() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 on failure; the resulting 0 makes IsLowPerformance answer true.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying because long may have 32 bits: 1048576 pages of 4096 bytes make
    // 4096 MB.
    int64_t mb = static_cast<int64_t>(pages) * pageSize / (1024 * 1024);
    return mb > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(mb);
}

}  // namespace

engine::OwnedPart parts::systemMemory() { return owned.create(); }

int32_t SystemMemory::sizeMB() { return fixedSize() ? *fixedSize() : physicalMB(); }

// An empty optional returns to the measured size.
void SystemMemory::setSizeMB(std::optional<int32_t> megabytes) { fixedSize() = megabytes; }

}  // namespace host
