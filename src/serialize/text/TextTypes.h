#pragma once
// Texts are sequences of UTF-16 code units, as the scripts' host API sees them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serialize {

using Text = std::u16string;
// A text argument that may be null (std::nullopt); null and empty texts serialize differently.
using TextView = std::optional<std::u16string_view>;
// An array of UTF-16 code units (a char[] in the script API).
using CharArray = std::vector<char16_t>;

}  // namespace serialize
