#pragma once
// The byte buffer that the serializers and the scripts pass around.
#include "serialize/buffer/TMemoryBufferEx.h"

namespace serialize {

class TBinaryData : public TMemoryBufferEx {
public:
    TBinaryData() : TMemoryBufferEx(DefaultCapacity) {}
    explicit TBinaryData(int32_t initSize) : TMemoryBufferEx(initSize) {}

    // size rounded up to a multiple of 4.
    static int32_t SizeAlign4B(int32_t size) {
        return static_cast<int32_t>((static_cast<uint32_t>(size) + 3u) & ~3u);
    }

    // True while unread bytes remain. The name reads the opposite way; scripts depend on
    // this meaning, so it stays.
    bool IsEmpty() const { return writePos != readPos; }
};

}  // namespace serialize
