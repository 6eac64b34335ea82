/*
 * Allocates zeroed storage for both constructors through one length check. The limit is shared by
 * the process and affects only arrays made after it changes.
 */
#include "serialize/buffer/ByteArray.h"

#include <atomic>
#include <cstring>
#include <new>

namespace serialize {
namespace {

std::atomic<int32_t> maxLength{0x7FFFFFC7};

std::unique_ptr<uint8_t[]> allocate(int32_t length) {
    // Refusing negative lengths first keeps the cast below from turning them into huge sizes.
    if (length < 0 || length > maxLength.load(std::memory_order_relaxed)) throw std::bad_alloc();
    return std::unique_ptr<uint8_t[]>(new uint8_t[static_cast<size_t>(length)]());
}

}  // namespace

ByteArray::ByteArray(int32_t length) : data_(allocate(length)), length_(length) {}

ByteArray::ByteArray(const uint8_t* bytes, int32_t length) : data_(allocate(length)), length_(length) {
    // With length 0 nothing is copied, so bytes may be null.
    if (length > 0) std::memcpy(data_.get(), bytes, static_cast<size_t>(length));
}

int32_t ByteArray::MaxLength() { return maxLength.load(std::memory_order_relaxed); }
void ByteArray::SetMaxLength(int32_t length) { maxLength.store(length, std::memory_order_relaxed); }

}  // namespace serialize
