/*
 * Keeps a progress bar's value inside its range and lets a button's click through only while it is
 * shown and interactable.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine::ui {

bool isShown(const Component& widget) {
    auto object = widget.gameObject();
    return object && !widget.isDestroyed() && object->activeInHierarchy();
}

void ProgressBar::setMaxValue(float max) {
    max_ = max;
    // A maximum below the minimum drags the minimum down with it.
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

void ProgressBar::setMinValue(float min) {
    min_ = min;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

// NaN would pass through clamp unchanged, so it becomes the minimum.
void ProgressBar::setValue(float value) { value_ = std::isnan(value) ? min_ : std::clamp(value, min_, max_); }

float ProgressBar::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Button::click() {
    if (!interactable || !isShown(*this)) return;
    onClick.raise();
}

}  // namespace engine::ui
