/*
 * Computes CRC-32C either with the SSE4.2 instructions or with eight lookup tables built at
 * compile time. The public function picks the path from a flag set once during static
 * initialization. Both paths complement the sum on entry and on exit, so a result passed back as
 * `crc` continues the same sum over the next bytes.
 */
#include "engine/bundle/Crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace engine {
namespace {

// Slicing by 8: eight tables let the loop take eight bytes per step.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

// tables[0][i] is the sum of byte i alone, and tables[t][i] that of byte i followed by t zero
// bytes. For i = 0x80, seven shifts leave 1 and the eighth step gives 0x82F63B78.
constexpr Tables makeTables() {
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        tables[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t t = 1; t < 8; ++t) tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}

constexpr Tables tables = makeTables();

// Assembling the bytes by hand gives little-endian order on every host, which the table order in
// crc32cPortable needs.
uint32_t load32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t crc32cHardware(std::string_view bytes, uint32_t crc) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    uint64_t sum = ~crc;
    for (; n >= 8; p += 8, n -= 8) {
        // memcpy allows any alignment of the input.
        uint64_t word;
        std::memcpy(&word, p, 8);
        sum = _mm_crc32_u64(sum, word);
    }
    // The instruction leaves the upper 32 bits zero, so narrowing loses nothing.
    auto narrow = static_cast<uint32_t>(sum);
    for (; n > 0; ++p, --n) narrow = _mm_crc32_u8(narrow, static_cast<unsigned char>(*p));
    return ~narrow;
}

// Static initializers may run before the processor model is known: initialise it first.
const bool hasHardwareCrc = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2") != 0;
}();
#endif

}  // namespace

uint32_t bundle_detail::crc32cPortable(std::string_view bytes, uint32_t crc) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t n = bytes.size();
    crc = ~crc;
    while (n >= 8) {
        // The running sum is 32 bits wide, so it folds into the first four bytes only. Byte 0 has
        // seven bytes after it in the block and so uses tables[7]; byte 7 uses tables[0].
        uint32_t low = load32(p) ^ crc;
        uint32_t high = load32(p + 4);
        crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^
              tables[4][low >> 24] ^ tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^
              tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
        p += 8;
        n -= 8;
    }
    while (n--) crc = (crc >> 8) ^ tables[0][(crc ^ *p++) & 0xFF];
    return ~crc;
}

uint32_t crc32c(std::string_view bytes, uint32_t crc) {
#if defined(__x86_64__)
    if (hasHardwareCrc) return crc32cHardware(bytes, crc);
#endif
    return bundle_detail::crc32cPortable(bytes, crc);
}

}  // namespace engine
