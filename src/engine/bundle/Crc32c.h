#pragma once
// CRC-32C (Castagnoli, reflected; the sum of iSCSI, ext4 and SCTP) of the bundle format.
// x86-64 processors with SSE4.2 compute it in hardware, which keeps the check of small
// entries well below the cost of reading them; elsewhere a table-driven form gives the
// same values.
#include <cstdint>
#include <string_view>

namespace engine {

// Continues `crc` (0 to start) over `bytes`.
uint32_t crc32c(std::string_view bytes, uint32_t crc = 0);

namespace bundle_detail {
// The table-driven form, whatever the processor (tests compare the two).
uint32_t crc32cPortable(std::string_view bytes, uint32_t crc = 0);
}  // namespace bundle_detail

}  // namespace engine
