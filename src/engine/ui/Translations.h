#pragma once
// The toolkit's translation table: translation key -> shown text (UTF-8), read from a
// translation file in XML (parseTranslations; the format is in docs/ENGINE.md).
//
// Translation files come with content and count as outside bytes: the parser caps what it
// reads and what it keeps (the limits below), refuses anything but the format, and reports
// the first fault with its line and column instead of a partial table.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::ui {

class Translations {
public:
    // The text for `key`, or null when the table has none.
    const std::string* find(std::string_view key) const;
    size_t size() const { return texts_.size(); }
    // Key -> text, in key order.
    const std::map<std::string, std::string, std::less<>>& texts() const { return texts_; }
    bool empty() const { return texts_.empty(); }

    // False (and nothing changes) when the key is already present.
    bool add(std::string key, std::string text);

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

struct TranslationError {
    std::string message;  // the XML parser's message, or which rule of the format was broken
    uint64_t line = 0;    // 1-based; 0 when the fault is not at a place in the file
    uint64_t column = 0;  // 1-based, in bytes
    // "line 3, column 9: mismatched tag"
    std::string text() const;
};

// A larger file is refused before it is parsed. Real translation files are far smaller;
// the cap keeps a wrong or hostile asset from tying up the main thread and its memory.
inline constexpr size_t kMaxTranslationFileBytes = size_t{4} << 20;
// Keys and texts kept, entity expansions included.
inline constexpr size_t kMaxTranslationTextBytes = size_t{16} << 20;

// The table of a whole, valid translation file; none (with `error` set) for anything else.
std::optional<Translations> parseTranslations(std::string_view xml, TranslationError& error);

}  // namespace engine::ui
