/*
 * Duplicates a highlight component: its outline, glow, see-through and overlay settings as well as
 * highlighted_.
 */
#include "engine/render/Highlight.h"

namespace engine {

// A field added to the class must be copied here too, or clones fall back to its default.
std::shared_ptr<Component> Highlight::clone() const {
    auto copy = std::make_shared<Highlight>();
    copy->glowQuality = glowQuality;
    copy->outline = outline;
    copy->outlineWidth = outlineWidth;
    copy->outlineColor = outlineColor;
    copy->glow = glow;
    copy->glowWidth = glowWidth;
    copy->glowHQColor = glowHQColor;
    copy->seeThrough = seeThrough;
    copy->overlay = overlay;
    copy->overlayColor = overlayColor;
    copy->highlighted_ = highlighted_;
    return copy;
}

}  // namespace engine
