#pragma once
// A behaviour of animation states: entering the state switches on the sound objects of the
// animated object's sound event `Sound` (when effects are on), leaving switches them off
// (always). The event is asked of the object's animation event component, if it has one,
// as `Sound` + "#true" / "#false".
//
// The animation state machine calls onStateEnter and onStateExit. Until the gameplay
// components are in, an object's animation events are found through the hook given to
// setEventLookup (none: no object has them).
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

namespace sound {

class AnimatorStatePlaySound {
public:
    // The object's "play this sound event" entry, or none when it has no event component.
    using SoundEvent = std::function<void(const std::string& eventId)>;
    using EventLookup = std::function<SoundEvent(engine::GameObject& animated)>;
    static void setEventLookup(EventLookup lookup);

    std::string Sound;

    void onStateEnter(engine::GameObject& animated) const;
    void onStateExit(engine::GameObject& animated) const;
};

}  // namespace sound
