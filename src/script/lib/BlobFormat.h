#pragma once
// The table blob layout. A blob is a table's pairs back to back; a pair is one header
// byte (bit 0 key kind, bits 1-3 value kind, bits 4-5 key length type, bits 6-7 value
// length type), the key's payload, then the value's payload. Nested tables end with
// tblEnd; the top-level table has no end marker. Integers are little-endian.
#include <cstdint>

namespace script {

// The value kinds as stored in the header.
enum class LuakvType : int32_t {
    Null = -1,  // NULL; never written (NULL itself is a C macro)
    String = 0,
    Integer = 1,
    Number = 2,
    Boolean = 3,
    Array = 4,  // a byte buffer (TBinaryData)
    Table = 5,
};

namespace blob {

constexpr uint8_t tblEnd = 74;  // 'J'; no header equals it since table values have length type 0
constexpr int keyKindText = 0;
constexpr int keyKindInteger = 1;
// Tables nested more than this many levels below the top one are refused both ways;
// the limit bounds the C and Lua stack that a blob can make us use.
constexpr int maxNestingDepth = 1000;

inline uint8_t MakeHeader(int keyKind, LuakvType valueKind, int keyLenType, int valueLenType) {
    return static_cast<uint8_t>(keyKind | (static_cast<int>(valueKind) << 1) | (keyLenType << 4) |
                                (valueLenType << 6));
}
inline int HeaderKeyKind(uint8_t header) { return header & 1; }
inline int HeaderValueKind(uint8_t header) { return (header >> 1) & 7; }
inline int HeaderKeyLenType(uint8_t header) { return (header >> 4) & 3; }
inline int HeaderValueLenType(uint8_t header) { return (header >> 6) & 3; }

// The length type of an integer or a byte count: L + 1 bytes hold the value seen as
// unsigned 32 bits (so every negative value takes 4).
inline int IntegerLenType(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    if (bits <= 0xFFu) return 0;
    if (bits <= 0xFFFFu) return 1;
    if (bits <= 0xFFFFFFu) return 2;
    return 3;
}

// Texts of 1 to 3 bytes are stored bare (L = length - 1); the empty text and longer
// ones are zero-terminated (L = 3).
inline int TextLenType(size_t byteCount) {
    return byteCount >= 1 && byteCount <= 3 ? static_cast<int>(byteCount) - 1 : 3;
}

}  // namespace blob
}  // namespace script
