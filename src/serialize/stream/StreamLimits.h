#pragma once
// Limits and messages shared by the stream writer and reader.
#include <cstdint>

namespace serialize::stream_limits {

constexpr int32_t maxSize = 32767;  // every size and count field is a signed int16

inline constexpr const char* notImplemented = "Not implemented.";
inline constexpr const char* noGetStream = "Don't call GetStream in NetStreamIn;";
inline constexpr const char* wrongStringType = "错误的类型, 与string不匹配";
inline constexpr const char* wrongCharsType = "错误的类型, 与char[]不匹配";

inline int32_t padding(int32_t count) { return static_cast<int32_t>((0u - static_cast<uint32_t>(count)) & 3u); }

}  // namespace serialize::stream_limits
