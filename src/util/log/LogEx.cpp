/*
 * Filters messages by severity and hands accepted ones to a replaceable handler. Smaller numbers
 * are more severe: 0 for exceptions up to 3 for information.
 */
#include "util/log/LogEx.h"

namespace util {
namespace {

struct LogState {
    int32_t level = 3;
    bool enable = true;
    std::shared_ptr<ILogHandler> handler = defaultLogHandler();
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const std::shared_ptr<ILogHandler>& LogEx::LogHandler() { return state().handler; }
// A null handler is allowed and silences everything, since accepts checks for it.
void LogEx::LogHandler(std::shared_ptr<ILogHandler> handler) { state().handler = std::move(handler); }
int32_t LogEx::LogLevel() { return state().level; }
void LogEx::LogLevel(int32_t level) { state().level = level; }
bool LogEx::Enable() { return state().enable; }
void LogEx::Enable(bool enable) { state().enable = enable; }

// With level 2, warnings, errors and exceptions pass and information is dropped. A negative level
// lets all through.
bool LogEx::accepts(int64_t level) {
    const auto& s = state();
    return s.enable && s.handler && (s.level < 0 || s.level >= level);
}

void LogEx::Info(std::string_view message) {
    if (accepts(3)) state().handler->Info(std::string(message), 3);
}

void LogEx::InfoWithLevel(std::string_view message, uint32_t level) {
    // Added in 64 bits so a large level cannot wrap round to a severe one. Level 1 becomes 4,
    // which the starting level of 3 drops.
    const int64_t raw = int64_t{level} + 3;
    // The handler takes the raw level as uint32; levels beyond that range saturate.
    if (accepts(raw)) state().handler->Info(std::string(message), raw > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(raw));
}

void LogEx::Warning(std::string_view message) {
    if (accepts(2)) state().handler->Warning(std::string(message));
}

void LogEx::Error(std::string_view message) {
    if (accepts(1)) state().handler->Error(std::string(message));
}

void LogEx::Exception(std::string_view message) {
    if (accepts(0)) state().handler->Exception(std::string(message));
}

void LogEx::reset() { state() = LogState{}; }

}  // namespace util
