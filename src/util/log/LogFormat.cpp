/*
 * Builds one log string from a format and its converted argument texts in a single left-to-right
 * pass, and gives floating-point values their text form.
 */
#include "util/log/LogFormat.h"

#include <cmath>
#include <cstdio>

namespace util {

std::string toLogText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Fifteen significant digits with sign, point and a three-digit exponent take at most 22
    // characters, so 32 hold the result and its terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string formatLog(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}' ) {
            out += '}';
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        std::string_view inner = format.substr(i + 1, close - i - 1);
        size_t digits = 0;
        size_t index = 0;
        // Stopping after nine digits keeps index below 1000000000, so it cannot overflow. A tenth
        // digit is then neither the end, ',' nor ':', so "{1234567890}" stays as written.
        while (digits < inner.size() && digits < 9 && inner[digits] >= '0' && inner[digits] <= '9') {
            index = index * 10 + static_cast<size_t>(inner[digits] - '0');
            ++digits;
        }
        bool wellFormed = digits > 0 && (digits == inner.size() || inner[digits] == ',' || inner[digits] == ':');
        if (wellFormed && index < args.size()) out += args[index];
        else out.append(format.substr(i, close - i + 1));
        i = close + 1;
    }
    return out;
}

}  // namespace util
