/*
 * Turns entering and leaving an animation state into sound event calls, through the play function
 * that the installed lookup returns for the animated object.
 */
#include "sound/AnimatorStatePlaySound.h"

#include "sound/SoundManager.h"

namespace sound {
namespace {

AnimatorStatePlaySound::EventLookup& lookup() {
    static AnimatorStatePlaySound::EventLookup installed;
    return installed;
}

AnimatorStatePlaySound::SoundEvent eventsOf(engine::GameObject& animated) {
    // The result is empty both without a lookup and when the lookup finds nothing, so callers test
    // it before calling.
    return lookup() ? lookup()(animated) : nullptr;
}

}  // namespace

void AnimatorStatePlaySound::setEventLookup(EventLookup given) { lookup() = std::move(given); }

void AnimatorStatePlaySound::onStateEnter(engine::GameObject& animated) const {
    if (!SoundManager::Instance()->canPlaySound()) return;
    if (auto play = eventsOf(animated)) play(Sound + "#true");
}

void AnimatorStatePlaySound::onStateExit(engine::GameObject& animated) const {
    if (auto play = eventsOf(animated)) play(Sound + "#false");
}

}  // namespace sound
