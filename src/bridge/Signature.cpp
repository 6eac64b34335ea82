/*
 * Parses a parameter description into names, types and a result, and formats parameters back to
 * text. Both the closing parenthesis and the separators are found by one scanner that tracks
 * bracket depth, so commas and colons inside a nested type don't split it.
 */
#include "bridge/Signature.h"

namespace bridge {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

bool opens(char c) { return c == '(' || c == '<' || c == '[' || c == '{'; }
bool closes(char c) { return c == ')' || c == '>' || c == ']' || c == '}'; }

// The position of the first `wanted` outside brackets, or npos.
size_t findTopLevel(std::string_view text, char wanted, size_t from = 0) {
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        char c = text[i];
        // Tested before the depth changes, so a closing bracket can itself be searched for. The
        // depth starts at 0, so `from` must lie outside brackets.
        if (depth == 0 && c == wanted) return i;
        if (opens(c)) ++depth;
        else if (closes(c)) --depth;
    }
    return std::string_view::npos;
}

std::string paramText(const Param& p) {
    if (p.name.empty()) return p.type;
    if (p.name == "...") return p.type.empty() || p.type == "any" ? "..." : "...: " + p.type;
    return p.name + ": " + p.type;
}

}  // namespace

std::string Signature::paramsText() const {
    std::string text = "(";
    for (size_t i = 0; i < params.size(); ++i) text += (i ? ", " : "") + paramText(params[i]);
    return text + ")";
}

std::vector<std::string> splitTopLevel(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // `<=` lets a trailing comma end in an empty last part, which is dropped like every empty
    // part: "a, ,b," gives "a" and "b".
    while (start <= text.size()) {
        size_t comma = findTopLevel(text, ',', start);
        std::string_view part = trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (!part.empty()) parts.emplace_back(part);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

Signature parseSignature(std::string_view text) {
    Signature signature;
    text = trim(text);
    std::string_view params = text;
    if (!text.empty() && text.front() == '(') {
        size_t close = findTopLevel(text.substr(1), ')');
        // `close` counts from after the opening parenthesis. In "(a, b): c" it is 4, so the
        // parameters are the 4 characters "a, b" and the rest starts at 6. Without a closing
        // parenthesis everything after the opening one is parameters.
        params = close == std::string_view::npos ? text.substr(1) : text.substr(1, close);
        if (close != std::string_view::npos) {
            std::string_view rest = trim(text.substr(close + 2));
            if (!rest.empty() && rest.front() == ':') signature.result = trim(rest.substr(1));
        }
    }
    for (const std::string& part : splitTopLevel(params)) {
        std::string_view entry(part);
        // The first colon outside brackets ends the name: "cb: fun(x: number): boolean" gives "cb"
        // and "fun(x: number): boolean". An entry without one is a name with an empty type.
        size_t colon = findTopLevel(entry, ':');
        if (colon == std::string_view::npos) signature.params.push_back({std::string(entry), ""});
        else signature.params.push_back({std::string(trim(entry.substr(0, colon))), std::string(trim(entry.substr(colon + 1)))});
    }
    return signature;
}

}  // namespace bridge
