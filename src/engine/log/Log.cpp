/*
 * Routes log messages to the installed sink or, without one, to the console. The severity helpers
 * all end in write(), while reportEscaped() offers an escaped error to the error route before
 * logging it. LogCapture is built on setSink(): it swaps itself in and puts the earlier sink back
 * when destroyed.
 */
#include "engine/log/Log.h"

#include <mutex>

#include "engine/log/Console.h"

namespace engine {
namespace {

std::mutex sinkMutex;
Log::Sink currentSink;
Log::ErrorRoute errorRoute;
// Compared in enum order: with Warning, Info is dropped and Error passes.
LogSeverity stderrThreshold = LogSeverity::Info;

}  // namespace

const char* severityName(LogSeverity severity) {
    switch (severity) {
        case LogSeverity::Info: return "info";
        case LogSeverity::Warning: return "warning";
        case LogSeverity::Error: return "error";
        case LogSeverity::Exception: return "exception";
    }
    return "?";
}

void Log::info(std::string_view message) { write(LogSeverity::Info, message); }
void Log::warning(std::string_view message) { write(LogSeverity::Warning, message); }
void Log::error(std::string_view message) { write(LogSeverity::Error, message); }
void Log::exception(const std::exception& error) { write(LogSeverity::Exception, error.what()); }
void Log::exception(std::string_view message) { write(LogSeverity::Exception, message); }

void Log::write(LogSeverity severity, std::string_view message) {
    // The sink is copied under the lock and called outside it, so a sink may itself log or replace
    // the sink without deadlocking on sinkMutex.
    Sink sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = currentSink;
    }
    std::string text(message);
    if (sink) {
        sink(severity, text);
        return;
    }
    if (severity < stderrThreshold) return;
    Console::writeLogLine("[" + std::string(severityName(severity)) + "] " + text);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex);
    Sink previous = std::move(currentSink);
    currentSink = std::move(sink);
    return previous;
}

void Log::reportEscaped(std::string_view unknownMessage) {
    try {
        // Rethrows the error being handled to learn its type. With none in flight this would
        // terminate the program, so call it only while handling an exception.
        throw;
    } catch (const std::exception& error) {
        ErrorRoute route;
        {
            std::lock_guard lock(sinkMutex);
            route = errorRoute;
        }
        // The route also runs unlocked. Having no route and a route that returns false both lead
        // to the exception log.
        if (!route || !route(error)) exception(error);
    } catch (...) {
        exception(unknownMessage);
    }
}

Log::ErrorRoute Log::setErrorRoute(ErrorRoute route) {
    std::lock_guard lock(sinkMutex);
    ErrorRoute previous = std::move(errorRoute);
    errorRoute = std::move(route);
    return previous;
}

void Log::setStderrThreshold(LogSeverity minimum) {
    std::lock_guard lock(sinkMutex);
    stderrThreshold = minimum;
}

LogCapture::LogCapture() {
    // The sink keeps a pointer to this object. Nested captures must end in reverse order, since
    // each restores the sink it found.
    previous_ = Log::setSink([this](LogSeverity severity, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({severity, text});
    });
}

LogCapture::~LogCapture() { Log::setSink(std::move(previous_)); }

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

std::vector<std::string> LogCapture::texts(LogSeverity severity) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_)
        if (line.severity == severity) out.push_back(line.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

// Counts matching lines, not occurrences: a line "a a" counts once for "a". An empty text matches
// each line.
size_t LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& line : lines_)
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
