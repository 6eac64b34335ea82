/*
 * Keeps translated texts in an ordered map where the first text for a key wins, and formats a
 * parse error with its place when it has one.
 */
#include "engine/ui/Translations.h"

namespace engine::ui {

const std::string* Translations::find(std::string_view key) const {
    // The map's transparent comparator takes the string_view directly, without building a
    // temporary string.
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

bool Translations::add(std::string key, std::string text) {
    return texts_.try_emplace(std::move(key), std::move(text)).second;
}

std::string TranslationError::text() const {
    if (line == 0) return message;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

}  // namespace engine::ui
