#pragma once
// Encoded bytes of a text on their way into a buffer. The byte string is reused per
// thread, and taken out while in use so that a position handler that writes text
// meanwhile gets its own.
#include <string>
#include <string_view>

#include "serialize/text/TextCodec.h"

namespace serialize {

class EncodedText {
public:
    EncodedText(const TextCodec& codec, std::u16string_view text) : bytes_(std::move(spare())) {
        codec.Encode(text, bytes_);
    }
    ~EncodedText() { spare() = std::move(bytes_); }
    EncodedText(const EncodedText&) = delete;
    EncodedText& operator=(const EncodedText&) = delete;

    std::string& bytes() { return bytes_; }
    int32_t size() const { return static_cast<int32_t>(bytes_.size()); }

private:
    static std::string& spare() {
        thread_local std::string bytes;
        return bytes;
    }
    std::string bytes_;
};

}  // namespace serialize
