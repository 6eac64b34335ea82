#pragma once
// Little-endian reading and writing of the bundle format's fields. The reader never reads
// past its bytes: a read that does not fit marks it failed and yields zeros, so a decoder
// checks ok() once per record instead of after every field.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::bundle_detail {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    uint64_t u64();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int64_t i64() { return static_cast<int64_t>(u64()); }
    float f32();
    double f64();
    // `size` bytes as a view into the input (empty once failed).
    std::string_view bytes(size_t size);
    // A name: u16 length, then its bytes.
    std::string_view name() { return bytes(u16()); }

    void fail() { failed_ = true; }
    bool ok() const { return !failed_; }
    size_t remaining() const { return failed_ ? 0 : bytes_.size() - position_; }
    bool atEnd() const { return ok() && position_ == bytes_.size(); }

private:
    bool take(size_t size, const unsigned char*& out);

    std::string_view bytes_;
    size_t position_ = 0;
    bool failed_ = false;
};

class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out_(out) {}

    void u8(uint8_t value) { out_.push_back(static_cast<char>(value)); }
    void u16(uint16_t value);
    void u32(uint32_t value);
    void u64(uint64_t value);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void i64(int64_t value) { u64(static_cast<uint64_t>(value)); }
    void f32(float value);
    void f64(double value);
    void bytes(std::string_view value) { out_.append(value); }
    // Callers check the length against bundle_format::maxNameLength first.
    void name(std::string_view value);

private:
    std::string& out_;
};

// Field access on a fixed-size block (the header).
uint32_t readU32At(std::string_view bytes, size_t at);
void writeU32At(std::string& bytes, size_t at, uint32_t value);

}  // namespace engine::bundle_detail
