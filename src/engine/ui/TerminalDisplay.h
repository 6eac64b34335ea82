#pragma once
// Presents the shown widgets on a text terminal, once per frame (after the late updates).
//
// A shown ProgressPanel becomes one live line that is redrawn in place: the bar, the value
// label and the caption (drawn through the Console, so log lines written meanwhile appear
// above it instead of glued onto it). When the output is not a terminal, the panel is written as plain
// lines instead: one when the caption changes beyond its figures, one when the bar fills,
// and otherwise at most one per second of real time.
//
// A shown MessageBox is written once, with its button's label. On a terminal the button is
// pressed when the player presses Enter (`enterPressed` is polled once per frame); when the
// output is not a terminal, or with `autoConfirm`, it is pressed in the next frame.
//
// Nothing is presented until install(); tests press buttons themselves. Main thread only.
#include <functional>
#include <ostream>

namespace engine::ui {

struct TerminalOptions {
    std::ostream* out = nullptr;
    bool terminal = false;
    bool autoConfirm = false;
    // True once per Enter; polled on a terminal only. None: Enter never comes.
    std::function<bool()> enterPressed;
    int barWidth = 30;
};

class TerminalDisplay {
public:
    static void install(TerminalOptions options);
    // Presents the last state once more, ends the live line and stops presenting.
    static void uninstall();
    static bool installed();
    // One frame's presentation (the installed system runs it).
    static void present();
};

}  // namespace engine::ui
