#pragma once
// Composite formatting for log texts: "{0}", "{1}", ... are replaced by the arguments,
// "{{" and "}}" stand for single braces. An alignment or format part ("{0,8}", "{0:x}") is
// accepted and ignored. A placeholder whose index has no argument, or that does not parse,
// stays in the text as written: a log call never fails because of its format.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace util {

std::string formatLog(std::string_view format, const std::vector<std::string>& args);

// Text forms of the argument kinds the host passes.
inline std::string toLogText(std::string_view text) { return std::string(text); }
inline std::string toLogText(const std::string& text) { return text; }
inline std::string toLogText(const char* text) { return text ? std::string(text) : std::string(); }
inline std::string toLogText(bool value) { return value ? "True" : "False"; }
std::string toLogText(double value);
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
std::string toLogText(T value) {
    return std::to_string(value);
}
inline std::string toLogText(float value) { return toLogText(static_cast<double>(value)); }

}  // namespace util
