// Base64 and LZF decoding of arbitrary text: never crash, and whatever decodes re-encodes to
// text that decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/text/Base64.h"
#include "util/text/Lzf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (auto bytes = util::base64Decode(input)) {
        if (util::base64Decode(util::base64Encode(*bytes)) != bytes) std::abort();
    }
    // Raw bytes as an LZF stream, with a small output cap so expansion stays cheap.
    if (auto plain = util::lzfDecompress(input, nullptr, size_t{1} << 20)) {
        if (util::lzfDecompress(util::lzfCompress(*plain), nullptr, size_t{1} << 21) != plain) std::abort();
    }
    return 0;
}
