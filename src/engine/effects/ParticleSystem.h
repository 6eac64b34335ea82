#pragma once
// A particle system reduced to its timing: it emits for `duration` seconds (over and over
// when looping) and its particles live `startLifetime` seconds after they are emitted, so
// it stays alive until the last one dies. When a played system has died out, its stop
// action runs: none, deactivate the object, destroy it, or "callback": every component of
// the object that listens is told. It advances each frame by the scaled delta (unscaled
// with useUnscaledTime) unless it is driven by simulate().
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };

// A component told when the particle system of its object has stopped.
class ParticleSystemStopListener {
public:
    virtual ~ParticleSystemStopListener() = default;
    virtual void onParticleSystemStopped() = 0;
};

class ParticleSystem final : public Behaviour {
public:
    const char* typeName() const override { return "ParticleSystem"; }

    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 1.0f;
    bool useUnscaledTime = false;
    // When false the system moves only through simulate() (a driver component runs it).
    bool autoSimulate = true;
    ParticleStopAction stopAction = ParticleStopAction::None;

    void play(bool withChildren = true);
    // Emission ends; the particles in flight live out their lifetime.
    void stop(bool withChildren = true);
    // Removes the particles in flight.
    void clear(bool withChildren = true);
    // Advances by `seconds`, from the start again when `restart`; a stopped system starts.
    void simulate(float seconds, bool withChildren = true, bool restart = true);

    bool isPlaying() const { return emitting_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !emitting_ && particleLife_ <= 0.0f; }
    // Emitting or particles in flight (in the children too with withChildren).
    bool isAlive(bool withChildren = true) const;
    float time() const { return time_; }

    std::shared_ptr<Component> clone() const override;

protected:
    void start() override;
    void update() override;

private:
    void advance(float seconds);
    std::vector<std::shared_ptr<ParticleSystem>> systems(bool withChildren) const;
    void stopped();

    bool emitting_ = false;
    bool everPlayed_ = false;
    float time_ = 0.0f;
    float particleLife_ = 0.0f;  // the longest remaining life of a particle in flight
};

}  // namespace engine
