#pragma once
// The terminal the CLI writes to: log lines on stderr and at most one live line on stdout
// (a progress bar redrawn in place). A log line written while the live line shows would be
// glued onto it, so it goes through here: the live line is cleared, the log line written,
// and the live line drawn again below it. Any thread.
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

class Console {
public:
    // Makes stdout line-buffered, so that when it is redirected (a pipe, a CI log) the lines
    // of the scripts' print() and of the log, which is unbuffered, stay in the order written.
    static void keepLinesInOrder();

    // Draws `line` in place of the live line on `out` (a terminal), which the console
    // redraws after log lines until endLiveLine().
    static void showLiveLine(std::ostream& out, const std::string& line);
    // Ends the live line where it is: later output starts on the next line.
    static void endLiveLine();
    // Forgets the live line without writing (its stream is going away).
    static void dropLiveLine();

    // One log line (without its newline), around the live line if one shows.
    static void writeLogLine(std::string_view text);
    // Where log lines go; none: std::cerr. Tests point it at their own stream.
    static void setLogStream(std::ostream* stream);
};

}  // namespace engine
