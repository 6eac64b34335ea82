// Translation files of arbitrary bytes: never crash, keep within the text cap, and whatever
// parses, written back as a plain translation file, parses to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ui/Translations.h"

namespace {

// Character references for what the parser would otherwise normalize: line ends anywhere,
// tabs and newlines in attribute values.
std::string escaped(const std::string& text, bool attribute) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r': out += "&#13;"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::ui;
    TranslationError error;
    auto table = parseTranslations(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!table) {
        if (error.message.empty()) std::abort();
        return 0;
    }
    size_t kept = 0;
    std::string written = "<resources>";
    for (const auto& [key, text] : table->texts()) {
        if (key.empty()) std::abort();
        kept += key.size() + text.size();
        written += "<string name=\"" + escaped(key, true) + "\">" + escaped(text, false) + "</string>";
    }
    written += "</resources>";
    if (kept > kMaxTranslationTextBytes) std::abort();
    if (written.size() > kMaxTranslationFileBytes) return 0;
    auto again = parseTranslations(written, error);
    if (!again || again->texts() != table->texts()) std::abort();
    return 0;
}
