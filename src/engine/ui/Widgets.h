#pragma once
// The user-interface toolkit's basic widgets, headless: what a screen shows is plain state
// that the host writes and a display (TerminalDisplay in the CLI) reads once per frame.
//
//   Text         a line of text
//   ProgressBar  a value between minValue and maxValue
//   Button       a label and the onClick event, raised by click()
//   RectArea     the size of a widget's rectangle, in screen pixels
//
// A widget is shown while its game object is active in the hierarchy. Main thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

class Text final : public Component {
public:
    const char* typeName() const override { return "Text"; }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

class ProgressBar final : public Component {
public:
    const char* typeName() const override { return "ProgressBar"; }

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // The value is kept inside the range: a new range moves it in.
    void setMaxValue(float max);
    void setMinValue(float min);
    float value() const { return value_; }
    void setValue(float value);
    // 0 to 1 across the range (0 for an empty range).
    float normalizedValue() const;

private:
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

class Button final : public Component {
public:
    const char* typeName() const override { return "Button"; }

    Event<> onClick;
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    bool interactable = true;

    // As a press of the button: raises onClick when interactable and shown.
    void click();

private:
    std::string label_ = "OK";
};

class RectArea final : public Component {
public:
    const char* typeName() const override { return "RectArea"; }
    float width = 0;
    float height = 0;
};

// Whether the component's object is active in the hierarchy (false once it is gone).
bool isShown(const Component& widget);

}  // namespace engine::ui
