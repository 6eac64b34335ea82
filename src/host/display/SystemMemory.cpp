#include "host/display/SystemMemory.h"

#include <unistd.h>

#include <limits>

#include "engine/testing/Reset.h"

namespace host {
namespace {

std::optional<int32_t>& fixedSize() {
    static std::optional<int32_t> size;
    return size;
}

int32_t physicalMB() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    int64_t mb = static_cast<int64_t>(pages) * pageSize / (1024 * 1024);
    return mb > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(mb);
}

const bool resetHookAdded = (engine::addResetHook([] { fixedSize().reset(); }), true);

}  // namespace

int32_t SystemMemory::sizeMB() { return fixedSize() ? *fixedSize() : physicalMB(); }

void SystemMemory::setSizeMB(std::optional<int32_t> megabytes) { fixedSize() = megabytes; }

}  // namespace host
