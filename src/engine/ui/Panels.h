#pragma once
// Composite widgets that a display presents as a unit.
//
// ProgressPanel: a progress bar with its status caption and its value label, e.g. a
// loading screen's bar, "45%" and "正在为您加载资源...45%". A terminal shows it as one line.
//
// MessageBox: a box with a message and one button. It is shown by activating its game
// object; the display presents the message and lets the player press the button.
//
// Main thread only.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

class ProgressPanel final : public Component {
public:
    const char* typeName() const override { return "ProgressPanel"; }
    std::weak_ptr<ProgressBar> bar;
    std::weak_ptr<Text> caption;     // status line
    std::weak_ptr<Text> valueLabel;  // e.g. "45%"
};

class MessageBox final : public Component {
public:
    const char* typeName() const override { return "MessageBox"; }
    std::weak_ptr<Text> message;
    std::weak_ptr<Button> button;

    // Sets the message (when given) and activates the box.
    void show();
    void show(std::string text);
    void hide();
    bool shown() const { return isShown(*this); }
    std::string text() const;
};

}  // namespace engine::ui
