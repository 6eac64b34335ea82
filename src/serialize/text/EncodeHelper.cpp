/*
 * Maps the stream format's encoding numbers to the shared codec objects, and offers UTF-8
 * shortcuts for host code, one of which checks its byte range before decoding.
 */
#include "serialize/text/EncodeHelper.h"

#include "serialize/buffer/BufferError.h"
#include "serialize/text/Codecs.h"

namespace serialize {

const TextCodec* EncodeHelper::GetEncoder(int32_t type) {
    switch (type) {
        case UTF8: return &codecs::Utf8();
        case GBK: return &codecs::Gbk();
        case Unicode: return &codecs::Utf16Le();
        case ASCII: return &codecs::Ascii();
        default: return nullptr;
    }
}

const TextCodec& EncodeHelper::GBKEncoding() { return codecs::Gbk(); }

std::u16string EncodeHelper::FromAnsiString(const ByteArrayPtr& strBytes, int32_t pos, int32_t strLen) {
    const int64_t length = strBytes ? strBytes->Length() : 0;
    // The sum is taken in 64 bits, so pos 2147483647 with strLen 1 is refused instead of wrapping
    // negative. A null array counts as length 0, which lets only pos 0 with strLen 0 through.
    if (pos < 0 || strLen < 0 || int64_t{pos} + strLen > length) {
        throw BufferError("FromAnsiString: pos + strLen outside the array");
    }
    std::u16string text;
    if (strLen > 0) codecs::Utf8().Decode(strBytes->data() + pos, static_cast<size_t>(strLen), text);
    return text;
}

std::u16string EncodeHelper::ToUtf16(std::string_view utf8) { return codecs::Utf8().Decode(utf8); }

std::string EncodeHelper::ToUtf8(std::u16string_view text) { return codecs::Utf8().Encode(text); }

}  // namespace serialize
