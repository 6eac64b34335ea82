#pragma once
// The engine's immediate-mode user interface pass (the moment components draw debug labels),
// run once per frame after the late updates. Headless, nothing reaches the screen: each
// label drawn is recorded for the frame, so tests and tools can see what would be shown.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ScreenRect.h"
#include "engine/math/Color.h"

namespace engine {

struct GuiStyle {
    int fontSize = 0;  // 0: the skin's default
    bool bold = false;
    Color textColor{1, 1, 1, 1};
};

struct GuiLabel {
    ScreenRect rect;
    std::string text;
    GuiStyle style;
};

class ImmediateGui {
public:
    using Pass = std::function<void()>;

    // Pass callbacks run in the order added, each frame; returns an id for removePass.
    static int addPass(Pass pass);
    static void removePass(int id);

    // Valid inside a pass only; elsewhere the label is dropped.
    static void label(const ScreenRect& rect, std::string_view text, const GuiStyle& style);
    // What the last pass drew.
    static const std::vector<GuiLabel>& labels();

    // Runs the pass now (the PostLateUpdate system does this every frame).
    static void runPass();
};

}  // namespace engine
