#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding) of raw bytes.
#include <optional>
#include <string>
#include <string_view>

namespace util {

std::string base64Encode(std::string_view bytes);
// Strict: ASCII white space is skipped; any other character outside the alphabet, a length
// that is not a multiple of four, or padding anywhere but at the end fails with `error`.
std::optional<std::string> base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace util
