#pragma once
// The detached signature of one catalogue file: the Ed25519 signature of the file's exact
// bytes, served beside it as "<file>.sig". The file holds the 64 signature bytes as 128
// lower-case hexadecimal digits and a line break.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace content::trust {

inline constexpr std::string_view signatureSuffix = ".sig";

struct ContentSignature {
    static constexpr size_t kSize = 64;
    std::array<uint8_t, kSize> bytes{};

    // The file's text; trailing white space is allowed, anything else (a truncated or padded
    // signature, other characters) is none.
    static std::optional<ContentSignature> parse(std::string_view text);
    std::string text() const;
};

}  // namespace content::trust
