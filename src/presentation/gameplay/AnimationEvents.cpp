/*
 * Switches lists of scene objects on or off in answer to named animation events. On waking, the
 * authored texts become items holding weak references to child objects. onAnimationEvent then
 * picks the effect or sound list by function name, and handle parses the parameter and applies it
 * to the items with the matching id.
 */
#include "presentation/gameplay/AnimationEvents.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "engine/log/Log.h"
#include "timeline/StageTimeline.h"

namespace presentation {
namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::stringstream in{std::string(text)};
    while (std::getline(in, piece, separator)) pieces.push_back(piece);
    // getline yields no last piece after a closing separator, so it is added here: "5#" gives "5"
    // and "". The empty switch then throws, whereas a plain "5" means off.
    if (!text.empty() && text.back() == separator) pieces.emplace_back();
    return pieces;
}

bool parseSwitch(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    auto trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    // For blank text npos + 1 wraps to 0, which is harmless on the already empty string, and the
    // throw below follows.
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    if (trimmed == "true") return true;
    if (trimmed == "false") return false;
    throw std::invalid_argument("String was not recognized as a valid Boolean.");
}

}  // namespace

void AnimationEvents::handle(std::vector<EventItem>& items, std::string_view eventParam) {
    auto pieces = split(eventParam, '#');
    // Both parts are parsed before the loop, so a bad parameter throws without having changed an
    // item.
    const int32_t id = timeline::parseInt32(pieces.empty() ? std::string_view() : std::string_view(pieces[0]));
    const bool on = pieces.size() > 1 ? parseSwitch(pieces[1]) : false;
    for (auto& item : items) {
        if (item.eventId != id) continue;
        // With maxCount 2 the third matching event is ignored. Events that switch off count as
        // well.
        if (item.maxCount > 0 && item.count >= item.maxCount) continue;
        ++item.count;
        for (const auto& weak : item.operations) {
            auto object = weak.lock();
            if (!object || object->isDestroyed()) continue;
            // After this the object is inactive, so the next test switches it on again when asked
            // to, which restarts it, and does nothing for off.
            if (item.reset) object->setActive(false);
            if (object->activeSelf() != on) object->setActive(on);
        }
    }
}

bool AnimationEvents::onAnimationEvent(std::string_view functionName, std::string_view parameter) {
    if (functionName == "PlayEffect") PlayEffect(parameter);
    else if (functionName == "PlaySound") PlaySound(parameter);
    else return false;
    return true;
}

// "7;2;false;a/b,c" becomes id 7, at most two uses, no reset, and the objects at a/b and c.
// Left-out fields mean unlimited and reset. A bad item is logged and skipped while the rest still
// load, and a path that finds nothing is passed over.
void AnimationEvents::awake() {
    auto resolve = [this](const std::vector<std::string>& authored, std::vector<EventItem>& into) {
        for (const auto& text : authored) {
            auto fields = split(text, ';');
            EventItem item;
            try {
                item.eventId = timeline::parseInt32(fields.size() > 0 ? fields[0] : "");
                item.maxCount = fields.size() > 1 && !fields[1].empty() ? timeline::parseInt32(fields[1]) : 0;
                item.reset = fields.size() > 2 && !fields[2].empty() ? parseSwitch(fields[2]) : true;
            } catch (const std::exception& error) {
                engine::Log::error("AnimationEvents on '" + gameObject()->name() + "': bad item \"" + text + "\": " +
                                   error.what());
                continue;
            }
            if (fields.size() > 3)
                for (const auto& path : split(fields[3], ','))
                    if (auto* found = path.empty() ? nullptr : transform()->find(path))
                        item.operations.push_back(found->gameObject());
            into.push_back(std::move(item));
        }
    };
    resolve(authoredEffects, effectEventItems);
    resolve(authoredSounds, soundEventItems);
}

// Only the authored texts are copied, so the clone finds its own children and its use counts start
// at zero.
std::shared_ptr<engine::Component> AnimationEvents::clone() const {
    auto copy = std::make_shared<AnimationEvents>();
    copy->authoredEffects = authoredEffects;
    copy->authoredSounds = authoredSounds;
    return copy;
}

}  // namespace presentation
