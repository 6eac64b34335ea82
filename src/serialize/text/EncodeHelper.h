#pragma once
// Selects text encodings by number, as the stream format and the scripts name them.
#include <cstdint>
#include <string>
#include <string_view>

#include "serialize/buffer/ByteArray.h"
#include "serialize/text/TextCodec.h"

namespace serialize {

class EncodeHelper {
public:
    static constexpr int32_t UTF8 = 0;
    static constexpr int32_t GBK = 1;
    static constexpr int32_t Unicode = 2;  // UTF-16LE
    static constexpr int32_t ASCII = 3;

    // The codec for 0 UTF-8, 1 GBK, 2 UTF-16LE, 3 ASCII; nullptr for any other number.
    static const TextCodec* GetEncoder(int32_t type);
    // The GBK codec.
    static const TextCodec& GBKEncoding();

    // Decodes strLen bytes of strBytes from index pos as UTF-8. Throws BufferError when
    // the range lies outside the array.
    static std::u16string FromAnsiString(const ByteArrayPtr& strBytes, int32_t pos, int32_t strLen);

    // UTF-8 <-> UTF-16 for host code that holds texts as UTF-8 (Lua strings, logs).
    static std::u16string ToUtf16(std::string_view utf8);
    static std::string ToUtf8(std::u16string_view text);
};

}  // namespace serialize
