#pragma once
// The highlight effect on an object: an outline and a glow drawn around its renderers,
// optionally seen through what stands in front of it, with an overlay tint. Headless, it is
// the settings a host sets and the highlighted state it switches.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

enum class GlowQuality { Fastest = 0, Medium = 1, High = 2, Highest = 3 };
enum class SeeThroughMode { WhenHighlighted = 0, AlwaysWhenOccluded = 1, Never = 2 };

class Highlight : public Behaviour {
public:
    const char* typeName() const override { return "HighlightEffect"; }
    std::shared_ptr<Component> clone() const override;

    GlowQuality glowQuality = GlowQuality::High;
    float outline = 1;
    float outlineWidth = 0.45f;
    Color outlineColor{0, 0, 0, 1};
    float glow = 1;
    float glowWidth = 0.4f;
    Color glowHQColor{0.64f, 1, 0, 1};
    SeeThroughMode seeThrough = SeeThroughMode::Never;
    float overlay = 0;
    Color overlayColor{1, 0.92f, 0.016f, 1};

    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool state) { highlighted_ = state; }

private:
    bool highlighted_ = false;
};

}  // namespace engine
