#pragma once
// A script of timed pointer events, read from the small text format of docs/INPUT.md:
//
//   # two-finger demo            comments run from '#' to the end of the line
//   screen 1080 1920             optional, once, before the first event
//   0.10 down 0 540 960          time (seconds since start), event, arguments
//   0.20 move 0 600 960
//   0.30 up 0                    position optional: where the finger last was
//   0.40 mouse-down 0 100 200
//   0.50 ui over                 the pointer is over the UI (ui off ends it)
//
// Replay files are outside input: every line is checked, and the first fault ends the
// parse with "line N: <what is wrong>". Times must not decrease.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

struct ReplayEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseMove, MouseUp, PointerOverUI };

    double time = 0;
    Kind kind = Kind::TouchDown;
    int32_t id = 0;  // finger id, mouse button, or 1/0 for "ui over"/"ui off"
    glm::vec2 position{0.0f};
    bool hasPosition = false;
    int line = 0;
};

struct InputReplay {
    struct ScreenSize {
        int width;
        int height;
    };

    // Limits that keep a hostile file from exhausting memory or overflowing values.
    static constexpr size_t kMaxBytes = 16u << 20;
    static constexpr size_t kMaxEvents = 1'000'000;
    static constexpr double kMaxTime = 1e6;
    static constexpr double kMaxCoordinate = 1e6;
    static constexpr int kMaxScreenSide = 16384;

    std::optional<ScreenSize> screen;
    std::vector<ReplayEvent> events;  // in time order
};

// The outcome of reading a replay: the replay, or the error text.
struct InputReplayResult {
    std::optional<InputReplay> replay;
    std::string error;

    bool ok() const { return replay.has_value(); }
};

InputReplayResult parseInputReplay(std::string_view text);
// Errors name the file: "input replay FILE: line N: ...", "input replay FILE: cannot be read".
InputReplayResult loadInputReplay(const std::string& path);

}  // namespace engine
