#pragma once
// Byte vectors written as hex text ("0C 00 0C 00"), and the bytes a buffer holds seen the
// same way, so that a table of cases reads like the format's own byte listings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "serialize/buffer/ByteArray.h"
#include "serialize/buffer/TBinaryData.h"
#include "serialize/buffer/TMemoryBufferEx.h"

namespace vectors {

// "0C 00 FF" -> {0x0C, 0x00, 0xFF}; spaces are ignored.
inline std::vector<uint8_t> Bytes(std::string_view hex) {
    std::vector<uint8_t> out;
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (size_t i = 0; i < hex.size(); ++i) {
        if (hex[i] == ' ') continue;
        out.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
        ++i;
    }
    return out;
}

inline serialize::ByteArrayPtr Array(std::string_view hex) {
    const auto bytes = Bytes(hex);
    return serialize::MakeByteArray(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// Upper-case hex pairs separated by single spaces.
inline std::string Hex(const uint8_t* bytes, size_t count) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The array bytes from `from` up to the write position.
inline std::string Written(const serialize::TMemoryBufferEx& buffer, int32_t from = 0) {
    return Hex(buffer.Buff()->data() + from, static_cast<size_t>(buffer.WritePos() - from));
}

// The unread bytes.
inline std::string Unread(const serialize::TMemoryBufferEx& buffer) {
    return Hex(buffer.Buff()->data() + buffer.ReadPos(), static_cast<size_t>(buffer.Size()));
}

// The same hex with its spaces normalized, for literals written with any spacing.
inline std::string Norm(std::string_view hex) {
    const auto bytes = Bytes(hex);
    return Hex(bytes.data(), bytes.size());
}

// A buffer holding the bytes, with the first readFirst of them already read.
inline std::shared_ptr<serialize::TBinaryData> Data(const char* hex, int32_t readFirst = 0) {
    auto d = std::make_shared<serialize::TBinaryData>(-1);
    d->Write(Array(hex));
    d->ReadPos(readFirst);
    return d;
}

// `run` must fail with an error whose text starts with `message`.
inline void ExpectMessage(const std::function<void()>& run, const std::string& message, const char* name) {
    try {
        run();
        ADD_FAILURE() << name << ": no error";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << name << ": " << error.what();
    }
}

}  // namespace vectors
