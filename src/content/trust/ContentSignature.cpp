/*
 * Converts a detached signature between its text and its 64 bytes.
 */
#include "content/trust/ContentSignature.h"

#include "content/config/Utility.h"
#include "content/trust/HexText.h"

namespace content::trust {

std::optional<ContentSignature> ContentSignature::parse(std::string_view text) {
    // Only the end is trimmed: a leading space makes 129 characters, which fromHex refuses by its
    // length test.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    auto bytes = fromHex<kSize>(text);
    if (!bytes) return std::nullopt;
    return ContentSignature{*bytes};
}

std::string ContentSignature::text() const { return Utility::toHash(bytes) + "\n"; }

}  // namespace content::trust
