/*
 * Splits tracing into a cheap part and a costly one: Capture stores only return addresses, and
 * ToString looks up and demangles the names when the text is wanted.
 */
#include "serialize/buffer/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace serialize {
namespace {

// Counts the skipped frames too: with skipFrames 1, at most 46 callers are kept, the innermost
// ones.
constexpr int maxFrames = 48;

// backtrace_symbols gives "module(mangled+0x1f) [0x...]"; show the demangled name when
// there is one.
std::string describeFrame(const char* symbol) {
    std::string_view line(symbol);
    const size_t open = line.find('(');
    // Searching from the parenthesis keeps a plus sign in a module name such as libstdc++ from
    // being taken for the offset.
    const size_t plus = line.find('+', open == std::string_view::npos ? 0 : open);
    // In "app(+0x1f)" the plus follows the parenthesis directly, so there is no name to demangle.
    if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1) {
        return std::string(line);
    }
    const std::string mangled(line.substr(open + 1, plus - open - 1));
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
    // A name that does not demangle, such as main, keeps its raw line.
    if (status != 0 || !demangled) return std::string(line);
    return std::string(line.substr(0, open + 1)) + demangled.get() + std::string(line.substr(plus));
}

}  // namespace

StackTrace StackTrace::Capture(int skipFrames) {
    StackTrace trace;
    void* frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);  // leave out Capture itself
    for (int i = first; i < count; ++i) trace.frames_.push_back(frames[i]);
    return trace;
}

std::string StackTrace::ToString() const {
    if (frames_.empty()) return {};
    // backtrace_symbols returns one block holding the pointers and the texts, so only the array is
    // freed.
    std::unique_ptr<char*, decltype(&std::free)> symbols(
        backtrace_symbols(frames_.data(), static_cast<int>(frames_.size())), &std::free);
    if (!symbols) return {};
    std::string text;
    for (size_t i = 0; i < frames_.size(); ++i) {
        text += "  at ";
        text += describeFrame(symbols.get()[i]);
        text += '\n';
    }
    return text;
}

}  // namespace serialize
