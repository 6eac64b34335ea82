#pragma once
// Switches objects on animation events. An event's parameter is "<event id>[#<on>]": the
// items of the effect list (PlayEffect) or the sound list (PlaySound) with that id that are
// not exhausted switch their objects on (on = "true" in any letter case) or off; an item
// with `reset` first switches each object off, so switching on restarts it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace presentation {

struct EventBase {
    std::string remark;
    int32_t eventId = 0;
    std::vector<std::weak_ptr<engine::GameObject>> operations;
};

struct EventItem : EventBase {
    bool reset = true;
    int32_t maxCount = 0;  // 0: unlimited
    int32_t count = 0;
};

class AnimationEvents final : public engine::Behaviour, public engine::AnimationEventReceiver {
public:
    static constexpr const char* kTypeName = "AnimationEvents";
    const char* typeName() const override { return kTypeName; }

    std::vector<EventItem> effectEventItems;
    std::vector<EventItem> soundEventItems;

    // A parameter whose id is not an integer, or whose switch is not true or false, throws
    // std::invalid_argument: a content error that stops the event.
    void PlayEffect(std::string_view eventParam) { handle(effectEventItems, eventParam); }
    void PlaySound(std::string_view eventParam) { handle(soundEventItems, eventParam); }

    bool onAnimationEvent(std::string_view functionName, std::string_view parameter) override;

    // Authored items: "<id>;<maxCount>;<reset>;<path>,<path>..." with paths below this object,
    // resolved when it wakes.
    std::vector<std::string> authoredEffects, authoredSounds;

    std::shared_ptr<engine::Component> clone() const override;

protected:
    void awake() override;

private:
    static void handle(std::vector<EventItem>& items, std::string_view eventParam);
};

}  // namespace presentation
