#pragma once
// The engine log: four severities, one sink at a time. Tests install a capturing sink
// and assert on exact lines; the default sink writes to stderr through the Console (so a
// log line never lands on the terminal's live progress line).
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class LogSeverity { Info, Warning, Error, Exception };

const char* severityName(LogSeverity severity);

class Log {
public:
    using Sink = std::function<void(LogSeverity, const std::string&)>;

    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    // The exception log takes an error object; its message is what gets written.
    static void exception(const std::exception& error);
    static void exception(std::string_view message);
    static void write(LogSeverity severity, std::string_view message);

    // Replaces the sink; returns the previous one. An empty sink restores stderr output.
    static Sink setSink(Sink sink);
    // Lines below this severity are dropped by the default sink (not by custom sinks).
    static void setStderrThreshold(LogSeverity minimum);

    // The one guard of callbacks that must not stop their caller (a notification, a frame
    // callback, a completion): whatever escapes the callback is reported (reportEscaped) and
    // the result is false.
    template <class F>
    static bool guarded(F&& callback, std::string_view unknownMessage) {
        try {
            std::forward<F>(callback)();
            return true;
        } catch (...) {
            reportEscaped(unknownMessage);
            return false;
        }
    }
    // Inside a catch block: the error being handled goes to the error route when that takes
    // it, otherwise to the exception log (its message; `unknownMessage` for an error that is
    // no std::exception).
    static void reportEscaped(std::string_view unknownMessage);

    // Where guarded errors go first: true when the route took the error. The engine knows
    // no script errors; the script bridge installs the route that sends them to its report.
    // Returns the previous route.
    using ErrorRoute = std::function<bool(const std::exception&)>;
    static ErrorRoute setErrorRoute(ErrorRoute route);
};

struct LogLine {
    LogSeverity severity;
    std::string text;
};

// Captures every log line while alive, then restores the previous sink.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> texts(LogSeverity severity) const;
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;  // lines may arrive from worker threads
    std::vector<LogLine> lines_;
    Log::Sink previous_;
};

}  // namespace engine
