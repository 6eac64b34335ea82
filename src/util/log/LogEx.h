#pragma once
// The host's levelled log front: one switch, one level and one exchangeable handler. The
// content system and the scripts log through it.
//
// A message of level L (Exception 0, Error 1, Warnning 2, Info 3, detail n: 3 + n) is
// accepted when Enable is on, a handler is set, and LogLevel < 0 or LogLevel >= L.
// Formatting ({0}, {1}, ... placeholders) happens only for accepted messages.
//
// Main thread, like the engine log's callers; the state is not locked.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/log/LogFormat.h"
#include "util/log/LogHandler.h"

namespace util {

enum class LogType : int32_t { Exception = 0, Error = 1, Warnning = 2, Info = 3 };

class LogEx {
public:
    static const std::shared_ptr<ILogHandler>& LogHandler();
    static void LogHandler(std::shared_ptr<ILogHandler> handler);  // null: no output at all
    static int32_t LogLevel();
    static void LogLevel(int32_t level);
    static bool Enable();
    static void Enable(bool enable);

    // Would a message of this level be written now?
    static bool accepts(int64_t level);

    static void Info(std::string_view message);
    static void InfoWithLevel(std::string_view message, uint32_t level);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);

    template <class... Args>
    static void InfoFormat(std::string_view format, const Args&... args) {
        if (accepts(3)) Info(formatLog(format, {toLogText(args)...}));
    }
    template <class... Args>
    static void InfoWithLevelFormat(uint32_t level, std::string_view format, const Args&... args) {
        if (accepts(int64_t{level} + 3)) InfoWithLevel(formatLog(format, {toLogText(args)...}), level);
    }
    template <class... Args>
    static void WarningFormat(std::string_view format, const Args&... args) {
        if (accepts(2)) Warning(formatLog(format, {toLogText(args)...}));
    }
    template <class... Args>
    static void ErrorFormat(std::string_view format, const Args&... args) {
        if (accepts(1)) Error(formatLog(format, {toLogText(args)...}));
    }

    // Back to the start-up values: level 3, enabled, the default handler.
    static void reset();
};

}  // namespace util
