#pragma once
// The system memory size the platform reports, in megabytes: the machine's physical
// memory, or a size fixed by hand (tests, the CLI shaping a device).
#include <cstdint>
#include <optional>

namespace host {

class SystemMemory {
public:
    static int32_t sizeMB();
    static void setSizeMB(std::optional<int32_t> megabytes);
};

}  // namespace host
