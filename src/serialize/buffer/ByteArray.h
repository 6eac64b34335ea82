#pragma once
// A fixed-length, zero-initialized byte array shared by reference, like a managed byte[].
// Buffers hold their backing storage as a ByteArrayPtr so that callers of Buff() and
// buffers joined by Reset(rhs) keep the same array alive. The length never changes after
// construction, which lets a buffer cache the data pointer safely.
#include <cstdint>
#include <memory>
#include <span>

namespace serialize {

class ByteArray {
public:
    // Throws std::bad_alloc when length is negative or above MaxLength().
    explicit ByteArray(int32_t length);
    ByteArray(const uint8_t* bytes, int32_t length);
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    int32_t Length() const { return length_; }
    uint8_t& operator[](int32_t index) { return data_[index]; }
    uint8_t operator[](int32_t index) const { return data_[index]; }
    std::span<uint8_t> bytes() { return {data_.get(), static_cast<size_t>(length_)}; }
    std::span<const uint8_t> bytes() const { return {data_.get(), static_cast<size_t>(length_)}; }

    // The largest array the host allocates (the managed-array limit by default). Lowering it
    // makes oversized growth fail the way an exhausted allocator does.
    static int32_t MaxLength();
    static void SetMaxLength(int32_t length);

private:
    std::unique_ptr<uint8_t[]> data_;
    int32_t length_;
};

using ByteArrayPtr = std::shared_ptr<ByteArray>;

inline ByteArrayPtr MakeByteArray(int32_t length) { return std::make_shared<ByteArray>(length); }
inline ByteArrayPtr MakeByteArray(std::span<const uint8_t> bytes) {
    return std::make_shared<ByteArray>(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace serialize
