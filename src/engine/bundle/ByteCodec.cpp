/*
 * Converts numbers and length-prefixed names to and from little-endian bytes, independently of the
 * machine's own byte order. All reads pass through one bounds check that advances the position,
 * and wider values are composed from narrower ones. Floating-point values travel as their bit
 * patterns, so they come back exactly.
 */
#include "engine/bundle/ByteCodec.h"

#include <bit>

namespace engine::bundle_detail {

bool ByteReader::take(size_t size, const unsigned char*& out) {
    // Once a read has failed, later ones fail too, even if they would fit. position_ never exceeds
    // the size, so the subtraction cannot wrap.
    if (failed_ || size > bytes_.size() - position_) {
        failed_ = true;
        return false;
    }
    out = reinterpret_cast<const unsigned char*>(bytes_.data()) + position_;
    position_ += size;
    return true;
}

uint8_t ByteReader::u8() {
    const unsigned char* p;
    return take(1, p) ? p[0] : 0;
}

uint16_t ByteReader::u16() {
    const unsigned char* p;
    // The bytes 0x34 0x12 give 0x1234.
    return take(2, p) ? static_cast<uint16_t>(p[0] | p[1] << 8) : 0;
}

uint32_t ByteReader::u32() {
    const unsigned char* p;
    if (!take(4, p)) return 0;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t ByteReader::u64() {
    // The halves are read in separate statements because the low one must be consumed first.
    uint64_t low = u32();
    uint64_t high = u32();
    return low | high << 32;
}

float ByteReader::f32() { return std::bit_cast<float>(u32()); }
double ByteReader::f64() { return std::bit_cast<double>(u64()); }

std::string_view ByteReader::bytes(size_t size) {
    const unsigned char* p;
    if (!take(size, p)) return {};
    return {reinterpret_cast<const char*>(p), size};
}

void ByteWriter::u16(uint16_t value) {
    u8(static_cast<uint8_t>(value));
    u8(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::u32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) u8(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::u64(uint64_t value) {
    u32(static_cast<uint32_t>(value));
    u32(static_cast<uint32_t>(value >> 32));
}

void ByteWriter::f32(float value) { u32(std::bit_cast<uint32_t>(value)); }
void ByteWriter::f64(double value) { u64(std::bit_cast<uint64_t>(value)); }

void ByteWriter::name(std::string_view value) {
    u16(static_cast<uint16_t>(value.size()));
    bytes(value);
}

uint32_t readU32At(std::string_view bytes, size_t at) {
    // substr throws when the start is past the end, hence the check. With fewer than four bytes
    // left, the reader fails and the result is also 0.
    if (at > bytes.size()) return 0;
    ByteReader reader(bytes.substr(at, 4));
    return reader.u32();
}

void writeU32At(std::string& bytes, size_t at, uint32_t value) {
    std::string field;
    ByteWriter(field).u32(value);
    // The block keeps its length only if four bytes exist at `at`; nearer the end, replace() would
    // lengthen it.
    bytes.replace(at, 4, field);
}

}  // namespace engine::bundle_detail
