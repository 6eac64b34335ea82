/*
 * Formats the update screens' texts and reads the leading numbers of a version. Nothing here keeps
 * state, so each result depends on the arguments alone.
 */
#include "resource/update/UpdateTexts.h"

#include <charconv>

#include <fmt/format.h>

namespace resource::update_texts {

// Rounds instead of cutting off: 19.6 gives "20%".
std::string percent(double value) { return fmt::format("{:.0f}%", value); }

std::string fill(std::string_view format, double value) {
    constexpr std::string_view placeholder = "{0:f0}";
    std::string text(format);
    auto at = text.find(placeholder);
    // Replaces the first placeholder only; a caption without one comes back unchanged.
    if (at != std::string::npos) text.replace(at, placeholder.size(), fmt::format("{:.0f}", value));
    return text;
}

std::string clearing(int done, int total) { return fmt::format("清理未使用的资源 {0}/{1}", done, total); }

std::string resourcesVersion(const std::string& versionsText) { return "资源版本：" + versionsText; }

std::string appVersion(const std::string& version) { return "程序版本：" + version; }

std::optional<MajorMinor> majorMinor(std::string_view dotted) {
    MajorMinor parsed;
    long* parts[] = {&parsed.major, &parsed.minor};
    const char* at = dotted.data();
    const char* end = dotted.data() + dotted.size();
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            // The second number needs a dot before it, so "1" alone gives none.
            if (at == end || *at != '.') return std::nullopt;
            ++at;
        }
        auto [next, error] = std::from_chars(at, end, *parts[i]);
        // Rejects a missing number, one too large for long, and a negative one, since from_chars
        // accepts a minus sign ("1.-2").
        if (error != std::errc() || next == at || *parts[i] < 0) return std::nullopt;
        at = next;
    }
    // What follows must be further components or nothing ("1.2", "1.2.9").
    if (at != end && *at != '.') return std::nullopt;
    return parsed;
}

}  // namespace resource::update_texts
