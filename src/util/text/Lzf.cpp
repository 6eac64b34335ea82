/*
 * Compresses and expands bytes with liblzf, which returns 0 when it has no result; the loops then
 * retry with a larger buffer or, when decompressing, may give up.
 */
#include "util/text/Lzf.h"

#include <cerrno>

extern "C" {
#include <lzf.h>
}

namespace util {

std::string lzfCompress(std::string_view bytes) {
    // For empty input the buffer would have 0 bytes, and doubling 0 never grows it, so the loop
    // would not end.
    if (bytes.empty()) return {};
    std::string out(bytes.size() * 2, '\0');
    for (;;) {
        unsigned int n = lzf_compress(bytes.data(), static_cast<unsigned int>(bytes.size()), out.data(),
                                      static_cast<unsigned int>(out.size()));
        if (n > 0) {
            out.resize(n);
            return out;
        }
        out.resize(out.size() * 2);
    }
}

std::optional<std::string> lzfDecompress(std::string_view compressed, std::string* error, size_t maxOutput) {
    auto fail = [error](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (compressed.empty()) return std::string();
    size_t size = compressed.size() * 2;
    for (;;) {
        // The last try uses exactly maxOutput: 100 input bytes with a limit of 300 are tried at
        // 200, then 300.
        if (size > maxOutput) size = maxOutput;
        std::string out(size, '\0');
        // Cleared so that an E2BIG left by earlier code is not taken for this call's result.
        errno = 0;
        unsigned int n = lzf_decompress(compressed.data(), static_cast<unsigned int>(compressed.size()), out.data(),
                                        static_cast<unsigned int>(out.size()));
        if (n > 0) {
            out.resize(n);
            return out;
        }
        if (errno != E2BIG) return fail("the data is not LZF-compressed");
        if (size >= maxOutput) return fail("the decompressed data is too large");
        size *= 2;
    }
}

}  // namespace util
