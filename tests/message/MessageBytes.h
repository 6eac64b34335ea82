#pragma once
// Hex views of buffers and buffers from hex, for byte-exact message checks.
#include <cstdio>
#include <string>

#include "serialize/buffer/TMemoryBufferEx.h"

namespace message_test {

// The unread bytes as upper-case hex pairs separated by spaces.
inline std::string Hex(const serialize::TMemoryBufferEx& buffer) {
    std::string hex;
    const uint8_t* bytes = buffer.Buff()->data() + buffer.ReadPos();
    for (int32_t i = 0; i < buffer.Size(); ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        hex += pair;
    }
    return hex;
}

inline serialize::ByteArrayPtr FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return serialize::MakeByteArray(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// A copy of the unread bytes, as a peer would receive them.
inline serialize::ByteArrayPtr Received(const serialize::TMemoryBufferEx& buffer) {
    return buffer.ToByteArray();
}

}  // namespace message_test
