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

    // Runs a callback that must not stop its caller (a notification, a frame callback): an
    // exception escaping it goes to the exception log, one that is no std::exception as
    // `unknownMessage`.
    template <class F>
    static void guarded(F&& callback, std::string_view unknownMessage) {
        try {
            std::forward<F>(callback)();
        } catch (const std::exception& error) {
            exception(error);
        } catch (...) {
            exception(unknownMessage);
        }
    }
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
