/*
 * Turns replay text into a list of events in time order, giving up at the first line that does not
 * fit. loadInputReplay reads the file and hands its text to parseInputReplay, which cuts it into
 * lines, splits those into fields and passes them to parseScreen or parseEvent. The helpers throw
 * a Fault; parseInputReplay catches it and adds the line number, and loadInputReplay puts the path
 * in front. The result receives its replay only after the last line has passed, so a failed parse
 * leaves no partial list.
 */
#include "engine/input/InputReplay.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

using Kind = ReplayEvent::Kind;

// Holds only the text, because the line number is known where it is caught.
struct Fault {
    std::string what;
};

// The longest valid line has five fields: time, word, id, x and y. Lines of six to eight still
// reach the parsers, which can say what the event takes; longer ones get a general message.
constexpr size_t kMaxFields = 8;

// Splits a line (comment removed) into at most kMaxFields + 1 fields.
size_t splitFields(std::string_view line, std::string_view* fields) {
    size_t count = 0;
    size_t i = 0;
    // Stores one field more than the limit so that the caller can tell "too many" from "just
    // enough"; the array therefore needs kMaxFields + 1 places.
    while (i < line.size() && count <= kMaxFields) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of a line leave an empty run here, which is not a field.
        if (i > start) fields[count++] = line.substr(start, i - start);
    }
    return count;
}

// Makes a field from the file fit for an error message: at most 32 bytes are shown, and bytes
// outside printable ASCII become '?', so the message stays on one line.
std::string quoted(std::string_view field) {
    constexpr size_t kShown = 32;
    std::string text(field.substr(0, kShown));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "'" + text + (field.size() > kShown ? "...'" : "'");
}

double number(std::string_view field, const char* name, double limit) {
    double value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Checking the end refuses "1.5x", where the conversion stops at the x. The finite check is
    // needed because from_chars accepts "inf" and "nan".
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(value))
        throw Fault{std::string(name) + " " + quoted(field) + " is not a number"};
    if (std::fabs(value) > limit) throw Fault{std::string(name) + " " + quoted(field) + " is out of range"};
    return value;
}

int64_t integer(std::string_view field, const char* name, int64_t low, int64_t high) {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // Tested first so that digits too large for 64 bits are reported as out of range and not as
    // something other than a number.
    if (ec == std::errc::result_out_of_range) throw Fault{std::string(name) + " " + quoted(field) + " is out of range"};
    if (ec != std::errc() || end != field.data() + field.size())
        throw Fault{std::string(name) + " " + quoted(field) + " is not a whole number"};
    if (value < low || value > high)
        throw Fault{std::string(name) + " " + quoted(field) + " must be from " + std::to_string(low) + " to " +
                    std::to_string(high)};
    return value;
}

struct EventSyntax {
    const char* word;
    Kind kind;
    bool hasId;          // finger or button
    // The value 2 also marks a button event when parseEvent words its errors.
    int64_t maxId;
    int positionFields;  // 2: required, 1: optional, 0: none
};

constexpr EventSyntax kEvents[] = {
    {"down", Kind::TouchDown, true, INT32_MAX, 2},
    {"move", Kind::TouchMove, true, INT32_MAX, 2},
    {"up", Kind::TouchUp, true, INT32_MAX, 1},
    {"cancel", Kind::TouchCancel, true, INT32_MAX, 0},
    {"mouse-down", Kind::MouseDown, true, 2, 2},
    {"mouse-move", Kind::MouseMove, false, 0, 2},
    {"mouse-up", Kind::MouseUp, true, 2, 1},
};

void parseScreen(const std::string_view* fields, size_t count, InputReplay& replay) {
    if (!replay.events.empty()) throw Fault{"'screen' must come before the first event"};
    if (replay.screen) throw Fault{"'screen' is given twice"};
    // The count includes the word itself, so two arguments make three fields.
    if (count != 3) throw Fault{"'screen' takes a width and a height"};
    int width = static_cast<int>(integer(fields[1], "width", 1, InputReplay::kMaxScreenSide));
    int height = static_cast<int>(integer(fields[2], "height", 1, InputReplay::kMaxScreenSide));
    replay.screen = InputReplay::ScreenSize{width, height};
}

ReplayEvent parseEvent(const std::string_view* fields, size_t count) {
    ReplayEvent e;
    e.time = number(fields[0], "time", InputReplay::kMaxTime);
    // The limit in number applies to the absolute value, so a negative time gets this far.
    if (e.time < 0) throw Fault{"time " + quoted(fields[0]) + " is negative"};
    if (count < 2) throw Fault{"an event word must follow the time"};
    std::string_view word = fields[1];
    size_t next = 2;
    if (word == "ui") {
        if (count != 3 || (fields[2] != "over" && fields[2] != "off")) throw Fault{"'ui' takes 'over' or 'off'"};
        e.kind = Kind::PointerOverUI;
        e.id = fields[2] == "over" ? 1 : 0;
        return e;
    }
    for (const auto& syntax : kEvents) {
        if (word != syntax.word) continue;
        e.kind = syntax.kind;
        // For "up" the least is 2 + 1 = 3 fields and the most is 5. "0.3 up 0" and "0.3 up 0 5 6"
        // pass, while four fields, an x without a y, fall between the two and are caught by the
        // last test below.
        size_t least = next + (syntax.hasId ? 1 : 0) + (syntax.positionFields == 2 ? 2 : 0);
        size_t most = next + (syntax.hasId ? 1 : 0) + (syntax.positionFields > 0 ? 2 : 0);
        if (count < least || count > most || (syntax.positionFields == 1 && count == least + 1))
            throw Fault{"'" + std::string(syntax.word) + "' takes " +
                        (syntax.hasId ? (syntax.maxId == 2 ? "a button (0 to 2)" : "a finger id") : "") +
                        (syntax.hasId && syntax.positionFields ? " and " : "") +
                        (syntax.positionFields == 2 ? "x y" : syntax.positionFields == 1 ? "optionally x y" : "")};
        // Moves next past the id, so the position starts at field 3 for events with an id and at
        // field 2 for "mouse-move".
        if (syntax.hasId) e.id = static_cast<int32_t>(integer(fields[next++], syntax.maxId == 2 ? "button" : "finger", 0, syntax.maxId));
        // The field count has been checked, so two remaining fields can only be x and y.
        if (count == next + 2) {
            e.position.x = static_cast<float>(number(fields[next], "x", InputReplay::kMaxCoordinate));
            e.position.y = static_cast<float>(number(fields[next + 1], "y", InputReplay::kMaxCoordinate));
            e.hasPosition = true;
        }
        return e;
    }
    throw Fault{"unknown event " + quoted(word)};
}

}  // namespace

InputReplayResult parseInputReplay(std::string_view text) {
    InputReplayResult result;
    if (text.size() > InputReplay::kMaxBytes) {
        result.error = "larger than 16 MiB";
        return result;
    }
    // Editors on some systems start UTF-8 files with a byte-order mark; it is not part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    InputReplay replay;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // For a last line without a newline this lands past the end of the text, which ends the
        // loop.
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so that reported numbers match the
        // file.
        ++lineNumber;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Handles CRLF line ends. splitFields treats only spaces and tabs as blanks, so a '\r'
        // would otherwise stick to the last field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view fields[kMaxFields + 1];
        size_t count = splitFields(line, fields);
        if (count == 0) continue;
        try {
            if (count > kMaxFields) throw Fault{"too many fields"};
            if (fields[0] == "screen") {
                parseScreen(fields, count, replay);
                continue;
            }
            ReplayEvent e = parseEvent(fields, count);
            // Equal times are allowed, and such events keep the order of the file.
            if (!replay.events.empty() && e.time < replay.events.back().time)
                throw Fault{"time " + quoted(fields[0]) + " is earlier than the line before"};
            if (replay.events.size() == InputReplay::kMaxEvents) throw Fault{"more than 1000000 events"};
            e.line = lineNumber;
            replay.events.push_back(e);
        } catch (const Fault& fault) {
            result.error = "line " + std::to_string(lineNumber) + ": " + fault.what;
            return result;
        }
    }
    result.replay = std::move(replay);
    return result;
}

InputReplayResult loadInputReplay(const std::string& path) {
    InputReplayResult result;
    std::error_code ec;
    std::ifstream in;
    // With the error code, a missing path gives false instead of an exception; directories and
    // pipes are refused before being opened.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        result.error = "input replay " + path + ": cannot be read";
        return result;
    }
    std::string text;
    char buffer[65536];
    // The last block is usually short: read then reports failure although gcount is above zero,
    // and without the second test that tail would be lost.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Stops at most one block past the limit and leaves the size error to parseInputReplay.
        if (text.size() > InputReplay::kMaxBytes) break;
    }
    // bad reports a real read error; reaching the end of the file does not set it.
    if (in.bad()) {
        result.error = "input replay " + path + ": cannot be read";
        return result;
    }
    result = parseInputReplay(text);
    if (!result.ok()) result.error = "input replay " + path + ": " + result.error;
    return result;
}

}  // namespace engine
