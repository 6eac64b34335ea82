/*
 * Turns script numbers into text and holds one request, whose POST form is filled during
 * construction from the fields just moved in.
 */
#include "net/web/RequestInfo.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace net {

// Whole numbers below 2^53 (ids, counts) are written out in full, never in exponent form.
std::string requestNumberText(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    char text[32];
    std::to_chars_result written;
    // Within this range a whole double converts to int64_t exactly; -0.0 comes out as "0".
    if (std::trunc(n) == n && std::fabs(n) < 9007199254740992.0) {
        written = std::to_chars(text, text + sizeof text, static_cast<int64_t>(n));
    } else {
        written = std::to_chars(text, text + sizeof text, n);
    }
    return std::string(text, written.ptr);
}

RequestInfo::RequestInfo(std::string url_, RequestFields tab_, RequestCallback call_, ERequestMode mode_)
    : tab(std::move(tab_)), call(std::move(call_)), url(std::move(url_)), mode(mode_) {
    // Reads the members, since the parameters have been moved from by now.
    JudgeMode();
}

void RequestInfo::JudgeMode() {
    if (mode != ERequestMode::Post) return;
    for (const auto& [key, value] : tab) wwwForm.add(key, value);
}

void RequestInfo::callBack(const std::optional<std::string>& webParam) const {
    if (call) call(webParam);
}

}  // namespace net
