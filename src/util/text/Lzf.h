#pragma once
// LZF compression of raw bytes (liblzf). The output buffer starts at twice the input
// length and doubles until the result fits.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace util {

std::string lzfCompress(std::string_view bytes);
// Fails (none, `error` set) for data that is not an LZF stream or that would expand past
// maxOutput bytes.
std::optional<std::string> lzfDecompress(std::string_view compressed, std::string* error = nullptr,
                                         size_t maxOutput = size_t{256} << 20);

}  // namespace util
