#pragma once
// A text encoding: UTF-16 code units to bytes and back. Codecs never fail: what an
// encoding cannot hold, or bytes that are not valid in it, become that codec's
// replacement character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace serialize {

class TextCodec {
public:
    virtual ~TextCodec() = default;

    virtual const char* Name() const = 0;
    // Replaces `out` with the encoded bytes of `text`.
    virtual void Encode(std::u16string_view text, std::string& out) const = 0;
    // Replaces `out` with the code units decoded from `count` bytes.
    virtual void Decode(const uint8_t* bytes, size_t count, std::u16string& out) const = 0;

    std::string Encode(std::u16string_view text) const {
        std::string out;
        Encode(text, out);
        return out;
    }
    std::u16string Decode(std::string_view bytes) const {
        std::u16string out;
        Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
        return out;
    }
};

}  // namespace serialize
