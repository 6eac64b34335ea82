/*
 * Implements the two codecs that need no iconv: one copies UTF-16 code units as raw bytes, the
 * other maps one unit to one byte, and as neither holds state, one shared object of each is
 * enough.
 */
#include <bit>
#include <cstring>

#include "serialize/text/Codecs.h"

namespace serialize::codecs {
namespace {

static_assert(std::endian::native == std::endian::little,
              "UTF-16LE texts are copied as the host's own code units");

class Utf16LeCodec final : public TextCodec {
public:
    const char* Name() const override { return "UTF-16LE"; }

    void Encode(std::u16string_view text, std::string& out) const override {
        out.resize(text.size() * 2);
        if (!text.empty()) std::memcpy(out.data(), text.data(), out.size());
    }

    void Decode(const uint8_t* bytes, size_t count, std::u16string& out) const override {
        const size_t units = count / 2;
        // An odd count gets one more unit: 5 bytes give 2 copied units and a third for the
        // leftover byte.
        out.resize(units + (count % 2));
        // The check keeps a null `bytes` of an empty input away from memcpy, which does not allow
        // null even for size 0.
        if (units > 0) std::memcpy(out.data(), bytes, units * 2);
        if (count % 2) out[units] = u'\uFFFD';  // a dangling half code unit
    }
};

class AsciiCodec final : public TextCodec {
public:
    const char* Name() const override { return "ASCII"; }

    void Encode(std::u16string_view text, std::string& out) const override {
        out.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            out[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
        }
    }

    void Decode(const uint8_t* bytes, size_t count, std::u16string& out) const override {
        out.resize(count);
        for (size_t i = 0; i < count; ++i) out[i] = bytes[i] < 0x80 ? bytes[i] : u'?';
    }
};

}  // namespace

const TextCodec& Utf16Le() {
    static const Utf16LeCodec codec;
    return codec;
}

const TextCodec& Ascii() {
    static const AsciiCodec codec;
    return codec;
}

}  // namespace serialize::codecs
