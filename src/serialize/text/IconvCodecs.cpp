// GBK and UTF-8 through glibc's iconv. Descriptors are opened once per thread and reset
// before each conversion, so a conversion allocates nothing but its output.
#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "serialize/text/Codecs.h"

namespace serialize::codecs {
namespace {

// The value iconv_open returns on failure; here it also marks a slot that has not been opened yet.
const iconv_t closedDescriptor = reinterpret_cast<iconv_t>(-1);

enum Slot { Utf8Encode, Utf8Decode, GbkEncode, GbkDecode, SlotCount };

// A descriptor carries conversion state, so two threads must not use one at the same time. Each
// thread has its own set, closed when the thread ends.
struct ThreadDescriptors {
    std::array<iconv_t, SlotCount> slots;
    ThreadDescriptors() { slots.fill(closedDescriptor); }
    ~ThreadDescriptors() {
        for (iconv_t descriptor : slots) {
            if (descriptor != closedDescriptor) iconv_close(descriptor);
        }
    }
};

// Opens the slot on its first use in this thread. Once it is open, `to` and `from` are no longer
// looked at, so a slot must be used with the same pair every time. A failed open leaves the slot
// closed, and the next call tries again.
iconv_t descriptorFor(Slot slot, const char* to, const char* from) {
    thread_local ThreadDescriptors descriptors;
    iconv_t& descriptor = descriptors.slots[slot];
    if (descriptor == closedDescriptor) {
        descriptor = iconv_open(to, from);
        if (descriptor == closedDescriptor) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    // With null buffers iconv converts nothing and returns to its initial state, so nothing left
    // by the previous conversion reaches this one.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    return descriptor;
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Runs one whole conversion into `out` (bytes), starting at `outUsed`. On input the
// descriptor rejects, `replace` appends the replacement and returns how many input bytes
// to step over.
template <typename Output, typename Replace>
void convert(iconv_t descriptor, const char* input, size_t inputSize, Output& out, size_t outUsed,
             Replace replace) {
    using Unit = typename Output::value_type;
    // iconv's signature wants a non-const pointer, though it only advances the pointer and does
    // not write to the input.
    char* in = const_cast<char*>(input);
    size_t inLeft = inputSize;
    while (inLeft > 0) {
        char* outStart = reinterpret_cast<char*>(out.data()) + outUsed;
        char* outPtr = outStart;
        // Sizes and outUsed count bytes, while out.size() counts units: 10 char16_t units with
        // outUsed 6 leave 14 bytes.
        size_t outLeft = out.size() * sizeof(Unit) - outUsed;
        const size_t result = iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
        // iconv advances outPtr even when it then reports an error, so what it did convert is
        // counted before the error is handled.
        outUsed += static_cast<size_t>(outPtr - outStart);
        if (result != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            // `in` and `inLeft` already stand behind the converted part, so the next round resumes
            // there. The output pointer is worked out anew in each round because resize can move
            // the buffer. The added 16 makes even an empty buffer grow.
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EILSEQ (invalid or unmappable) or EINVAL (truncated at the end).
        const bool truncated = errno == EINVAL;
        // For a truncated tail the whole rest is stepped over and `replace` is called only for
        // what it appends. UTF-8 input ending in E4 B8 thus gives one U+FFFD, not two.
        const size_t step = truncated ? inLeft : replace(in, inLeft, out, outUsed);
        if (truncated) replace(in, inLeft, out, outUsed);
        in += step;
        inLeft -= step;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(outUsed / sizeof(Unit));
}

class IconvCodec final : public TextCodec {
public:
    IconvCodec(const char* name, Slot encodeSlot, Slot decodeSlot, std::string_view encodeReplacement,
               char16_t decodeReplacement)
        : name_(name),
          encodeSlot_(encodeSlot),
          decodeSlot_(decodeSlot),
          encodeReplacement_(encodeReplacement),
          decodeReplacement_(decodeReplacement) {}

    const char* Name() const override { return name_; }

    void Encode(std::u16string_view text, std::string& out) const override {
        out.resize(text.size());
        size_t i = 0;
        for (; i < text.size() && text[i] < 0x80; ++i) out[i] = static_cast<char>(text[i]);
        if (i == text.size()) return;  // 7-bit text is the same in both encodings

        // Three bytes per unit cover the UTF-8 worst case, since a surrogate pair needs 4 bytes
        // for its two units. For "ab中" i is 2 and the size becomes 5; GBK fills 4 of them and
        // convert trims the rest.
        out.resize(i + (text.size() - i) * 3);
        // The byte order is named outright because glibc's plain "UTF-16" would put a byte order
        // mark before the text.
        const iconv_t descriptor = descriptorFor(encodeSlot_, name_, "UTF-16LE");
        const std::u16string_view rest = text.substr(i);
        convert(descriptor, reinterpret_cast<const char*>(rest.data()), rest.size() * 2, out, i,
                [this](const char* at, size_t left, std::string& buffer, size_t& used) -> size_t {
                    appendBytes(buffer, used, encodeReplacement_);
                    char16_t first;
                    std::memcpy(&first, at, 2);
                    // U+1F600 is the pair D83D DE00: GBK cannot hold it, so all 4 bytes are
                    // skipped for one '?'. A lone surrogate skips only its own 2 bytes, and the
                    // unit after it is still converted.
                    if (left >= 4 && isHighSurrogate(first)) {
                        char16_t second;
                        std::memcpy(&second, at + 2, 2);
                        if (isLowSurrogate(second)) return 4;  // one character, one replacement
                    }
                    return left >= 2 ? 2 : left;
                });
    }

    void Decode(const uint8_t* bytes, size_t count, std::u16string& out) const override {
        // One unit per byte is enough: a 4-byte UTF-8 sequence gives two units, and a rejected
        // byte gives one.
        out.resize(count);
        size_t i = 0;
        for (; i < count && bytes[i] < 0x80; ++i) out[i] = bytes[i];
        if (i == count) return;

        const iconv_t descriptor = descriptorFor(decodeSlot_, "UTF-16LE", name_);
        convert(descriptor, reinterpret_cast<const char*>(bytes + i), count - i, out, i * 2,
                [this](const char*, size_t, std::u16string& buffer, size_t& used) -> size_t {
                    const char16_t unit = decodeReplacement_;
                    appendBytes(buffer, used, std::string_view(reinterpret_cast<const char*>(&unit), 2));
                    // Stepping a single byte lets decoding pick up again at the next byte that
                    // starts a valid character.
                    return 1;
                });
    }

private:
    // `used` is convert's own outUsed, passed by reference and counted in bytes, so the next iconv
    // round writes behind the replacement.
    template <typename Output>
    static void appendBytes(Output& out, size_t& used, std::string_view bytes) {
        using Unit = typename Output::value_type;
        while (out.size() * sizeof(Unit) < used + bytes.size()) out.resize(out.size() * 2 + 16);
        std::memcpy(reinterpret_cast<char*>(out.data()) + used, bytes.data(), bytes.size());
        used += bytes.size();
    }

    // Neither this pointer nor encodeReplacement_ owns its characters; both must outlive the
    // codec, as the string literals given below do.
    const char* name_;
    Slot encodeSlot_;
    Slot decodeSlot_;
    std::string_view encodeReplacement_;
    char16_t decodeReplacement_;
};

}  // namespace

// The codec is built on the first call, which C++ makes thread-safe for a local static.
const TextCodec& Utf8() {
    static const IconvCodec codec("UTF-8", Utf8Encode, Utf8Decode, "\xEF\xBF\xBD", u'\uFFFD');
    return codec;
}

const TextCodec& Gbk() {
    static const IconvCodec codec("GBK", GbkEncode, GbkDecode, "?", u'?');
    return codec;
}

}  // namespace serialize::codecs
