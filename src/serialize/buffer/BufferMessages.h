#pragma once
// The fixed texts of the buffer's read errors, shared with the serializers built on it.
namespace serialize::buffer_messages {

inline constexpr const char* readSByte = "Buffer Error: ReadSByte: readPos great than writePos";
inline constexpr const char* readByte = "Buffer Error: ReadByte: readPos great than writePos";
inline constexpr const char* readPosSet = "Buffer Error: ReadPos set: value great than writePos";
inline constexpr const char* read = "Buffer Error: Read: readPos + readSize great than writePos";
inline constexpr const char* readUnsafe = "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos";
// Length fields that are negative: garbled input, not a short read.
inline constexpr const char* negativeReadSize = "Buffer Error: Read: readSize less than 0";

}  // namespace serialize::buffer_messages
