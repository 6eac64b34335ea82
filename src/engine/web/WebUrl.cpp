#include "engine/web/WebUrl.h"

#include <cctype>
#include <filesystem>

namespace engine {
namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Takes an unsigned char because std::isalnum is undefined for negative values, which bytes above
// 0x7F may have as plain char.
bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    // High four bits first: '#' is 0x23, giving "%23".
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0F];
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters a URL path may carry as they are (RFC 3986 pchar plus '/').
bool isPathCharacter(unsigned char c) {
    if (isUnreserved(c)) return true;
    switch (c) {
        case '/': case '!': case '$': case '&': case '\'': case '(': case ')': case '*':
        case '+': case ',': case ';': case '=': case ':': case '@': return true;
        default: return false;
    }
}

std::string encodePath(std::string_view path, bool keepEscapes) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        // A '%' stays only with two hex digits after it: "%20" is kept, while a trailing "%4"
        // becomes "%254". The digits themselves pass on the next two rounds as unreserved
        // characters.
        const bool escape = c == '%' && keepEscapes && i + 2 < path.size() && isHex(path[i + 1]) &&
                            isHex(path[i + 2]);
        if (isPathCharacter(c) || escape) {
            out += static_cast<char>(c);
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

bool hasScheme(std::string_view text) {
    const size_t colon = text.find("://");
    // "C:/maps" has no "://" and so counts as a path; an empty scheme is refused too, which also
    // makes text[0] below valid.
    if (colon == std::string_view::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    return std::isalpha(static_cast<unsigned char>(text[0])) != 0;
}

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string escapeUrlComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string escapeFormComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c)) {
            out += ch;
        } else if (c == ' ') {
            out += '+';
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::string fileUrlFromPath(std::string_view path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    // If no absolute form can be made, the path is encoded as given. Normalizing is purely
    // textual: "/a/../b" becomes "/b" without looking at the disk.
    const std::string full = ec ? std::string(path) : absolute.lexically_normal().string();
    return "file://" + encodePath(full, false);
}

RequestUrl normalizeRequestUrl(std::string_view text) {
    if (text.empty()) return {};
    if (!hasScheme(text)) return {fileUrlFromPath(text), true};
    if (!startsWithNoCase(text, "file://")) return {std::string(text), false};
    return {"file://" + encodePath(text.substr(7), true), true};
}

}  // namespace engine
