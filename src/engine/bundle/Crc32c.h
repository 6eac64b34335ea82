#pragma once
// CRC-32 (IEEE 802.3, reflected, the value zlib's crc32() gives) of the bundle format.
// gamehost_engine links no compression library, so the sum is computed here.
#include <cstdint>
#include <string_view>

namespace engine {

// Continues `crc` (0 to start) over `bytes`.
uint32_t crc32(std::string_view bytes, uint32_t crc = 0);

}  // namespace engine
