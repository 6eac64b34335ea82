#pragma once
// Small helpers shared by the serializer tests.
#include <cstdint>
#include <string>
#include <vector>

#include "serialize/buffer/TMemoryBufferEx.h"

namespace serialize::testing {

using Bytes = std::vector<uint8_t>;

// The unread bytes of a buffer.
inline Bytes unread(const TMemoryBufferEx& buffer) {
    const uint8_t* start = buffer.Buff()->data() + buffer.ReadPos();
    return Bytes(start, start + buffer.Size());
}

// A buffer holding exactly these bytes, from index 0.
template <typename Buffer = TMemoryBufferEx>
std::shared_ptr<Buffer> bufferOf(const Bytes& bytes) {
    auto buffer = std::make_shared<Buffer>();
    buffer->Write(MakeByteArray(bytes));
    return buffer;
}

// Records every position notification as "r<pos>" or "w<pos>".
struct NotificationLog {
    std::vector<std::string> events;
    void attach(TMemoryBufferEx& buffer) {
        buffer.OnReadPosChange = [this](int32_t pos) { events.push_back("r" + std::to_string(pos)); };
        buffer.OnWritePosChange = [this](int32_t pos) { events.push_back("w" + std::to_string(pos)); };
    }
};

// The message of the BufferError that `action` raises, or "" when it raises none.
template <typename Action>
std::string errorOf(Action&& action) {
    try {
        action();
    } catch (const BufferError& error) {
        return error.what();
    }
    return "";
}

}  // namespace serialize::testing
