/*
 * Converts between raw bytes and Base64 text with OpenSSL's EVP block functions. The decoder
 * strips white space and checks length, padding and alphabet before the block call, because that
 * call does not report how many of its output bytes are padding.
 */
#include "util/text/Base64.h"

#include <openssl/evp.h>

namespace util {
namespace {

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string base64Encode(std::string_view bytes) {
    // Each started group of three bytes gives four characters: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    // EVP_EncodeBlock also writes a NUL after them, which falls on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text, std::string* error) {
    auto fail = [error](const char* why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!isSpace(c)) clean += c;
    if (clean.size() % 4 != 0) return fail("The input is not a valid Base-64 string: its length is not a multiple of 4.");
    // Counts at most two trailing '='. A third stays in the part checked below: "A===" has padding
    // 2 and fails at index 1.
    size_t padding = 0;
    while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
    for (size_t i = 0; i + padding < clean.size(); ++i) {
        if (clean[i] == '=') return fail("The input is not a valid Base-64 string: misplaced padding.");
        if (!inAlphabet(clean[i]))
            return fail("The input is not a valid Base-64 string as it contains a non-base 64 character.");
    }
    if (clean.empty()) return std::string();
    // Sized for whole groups: "TQ==" decodes to 3 bytes, of which 1 remains after the cut below.
    std::string out(clean.size() / 4 * 3, '\0');
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (written < 0) return fail("The input is not a valid Base-64 string.");
    out.resize(static_cast<size_t>(written) - padding);  // the block decoder counts padding as zero bytes
    return out;
}

}  // namespace util
