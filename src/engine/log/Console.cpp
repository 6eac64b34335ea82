/*
 * Lets one redrawn line and the log share a terminal. A single mutex-guarded record keeps the live
 * line's text and stream and the log's stream: showLiveLine() fills it, and writeLogLine() erases
 * and redraws from it. The streams are borrowed, so each must outlive its use here.
 */
#include "engine/log/Console.h"

#include <cstdio>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

// Returns to column 0 and erases to the end of the line, so a shorter line leaves no tail of a
// longer one.
constexpr std::string_view kClearLine = "\r\033[K";

struct Terminal {
    std::mutex mutex;
    std::ostream* liveOut = nullptr;  // the live line's stream while one shows
    std::string liveLine;
    std::ostream* logStream = nullptr;
};

Terminal& terminal() {
    static Terminal t;
    return t;
}

}  // namespace

// setvbuf must come before any other operation on stdout.
void Console::keepLinesInOrder() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

void Console::showLiveLine(std::ostream& out, const std::string& line) {
    Terminal& t = terminal();
    std::lock_guard lock(t.mutex);
    t.liveOut = &out;
    t.liveLine = line;
    out << kClearLine << line << std::flush;
}

void Console::endLiveLine() {
    Terminal& t = terminal();
    std::lock_guard lock(t.mutex);
    if (t.liveOut) *t.liveOut << "\n" << std::flush;
    t.liveOut = nullptr;
}

void Console::dropLiveLine() {
    Terminal& t = terminal();
    std::lock_guard lock(t.mutex);
    t.liveOut = nullptr;
}

void Console::writeLogLine(std::string_view text) {
    Terminal& t = terminal();
    std::lock_guard lock(t.mutex);
    std::ostream& log = t.logStream ? *t.logStream : std::cerr;
    if (t.liveOut) *t.liveOut << kClearLine << std::flush;
    std::string line(text);
    line += '\n';
    log.write(line.data(), static_cast<std::streamsize>(line.size()));
    log.flush();
    if (t.liveOut) *t.liveOut << t.liveLine << std::flush;
}

void Console::setLogStream(std::ostream* stream) {
    Terminal& t = terminal();
    std::lock_guard lock(t.mutex);
    t.logStream = stream;
}

}  // namespace engine
