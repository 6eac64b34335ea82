/*
 * Tracks a system with two numbers instead of single particles. While it emits, `time_` runs; once
 * emission ends, `particleLife_` counts down, and at zero the stop action runs. Both update() and
 * simulate() move a system through advance(), which makes these transitions, while play(), stop()
 * and clear() just set the state it continues from.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

// Empty without an owning object, so play() and the others then do nothing and isAlive() is false.
// The strong references keep the systems alive while a caller loops over them.
std::vector<std::shared_ptr<ParticleSystem>> ParticleSystem::systems(bool withChildren) const {
    auto owner = gameObject();
    if (!owner) return {};
    if (!withChildren) return {std::static_pointer_cast<ParticleSystem>(std::const_pointer_cast<Object>(shared_from_this()))};
    return owner->getComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::play(bool withChildren) {
    for (auto& system : systems(withChildren)) {
        // Only a system that has died out starts from zero; with particles still in flight it goes
        // on from its current time.
        if (!system->emitting_ && system->particleLife_ <= 0.0f) system->time_ = 0.0f;
        system->emitting_ = true;
        system->everPlayed_ = true;
        system->particleLife_ = std::max(system->particleLife_, 0.0f);
    }
}

void ParticleSystem::stop(bool withChildren) {
    for (auto& system : systems(withChildren)) {
        // Set only when emission really ends here, so a second stop() does not give the particles
        // a fresh lifetime.
        if (system->emitting_) system->particleLife_ = system->startLifetime;
        system->emitting_ = false;
    }
}

void ParticleSystem::clear(bool withChildren) {
    for (auto& system : systems(withChildren)) system->particleLife_ = 0.0f;
}

void ParticleSystem::simulate(float seconds, bool withChildren, bool restart) {
    for (auto& system : systems(withChildren)) {
        if (restart) {
            system->time_ = 0.0f;
            system->particleLife_ = 0.0f;
            system->emitting_ = false;
        }
        if (!system->emitting_ && system->particleLife_ <= 0.0f) {
            system->emitting_ = true;
            system->everPlayed_ = true;
        }
        system->advance(seconds);
    }
}

bool ParticleSystem::isAlive(bool withChildren) const {
    for (const auto& system : systems(withChildren))
        if (system->emitting_ || system->particleLife_ > 0.0f) return true;
    return false;
}

void ParticleSystem::start() {
    if (playOnAwake) play(false);
}

void ParticleSystem::update() {
    if (!autoSimulate) return;
    advance(static_cast<float>(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()));
}

void ParticleSystem::advance(float seconds) {
    if (seconds <= 0.0f) return;
    bool wasAlive = emitting_ || particleLife_ > 0.0f;
    // A dead system leaves here, so the stop action runs once per death and not on every frame.
    if (!wasAlive) return;
    if (emitting_) {
        time_ += seconds;
        if (time_ >= duration) {
            // With duration 5, a step to 5.2 wraps to 0.2. A zero duration must not reach fmod,
            // which would give NaN.
            if (looping && duration > 0.0f) {
                time_ = std::fmod(time_, duration);
            } else {
                // Particles emitted at the very end live their whole lifetime from there.
                float over = time_ - duration;
                time_ = duration;
                emitting_ = false;
                // With duration 5 and lifetime 1, a step to 5.2 leaves 0.8; a step to 7 leaves
                // less than nothing, and the check below stops the system at once.
                particleLife_ = startLifetime - over;
            }
        }
        if (emitting_) return;
    } else {
        particleLife_ -= seconds;
    }
    if (particleLife_ <= 0.0f) {
        particleLife_ = 0.0f;
        stopped();
    }
}

void ParticleSystem::stopped() {
    if (!everPlayed_) return;
    auto owner = gameObject();
    if (!owner) return;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: owner->setActive(false); break;
        case ParticleStopAction::Destroy: destroy(owner); break;
        case ParticleStopAction::Callback:
            for (const auto& component : owner->components())
                if (auto* listener = dynamic_cast<ParticleSystemStopListener*>(component.get()))
                    listener->onParticleSystemStopped();
            break;
    }
}

std::shared_ptr<Component> ParticleSystem::clone() const {
    // Settings only: the copy starts as not yet played, whatever state this system is in.
    auto copy = std::make_shared<ParticleSystem>();
    copy->duration = duration;
    copy->looping = looping;
    copy->playOnAwake = playOnAwake;
    copy->startLifetime = startLifetime;
    copy->useUnscaledTime = useUnscaledTime;
    copy->autoSimulate = autoSimulate;
    copy->stopAction = stopAction;
    return copy;
}

}  // namespace engine
