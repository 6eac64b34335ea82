/*
 * Keeps one clock record and turns readings of a replaceable source into frame values. Each
 * beginFrame() call measures the time since the previous reading, limits and scales it, and adds
 * it to game time; the frame getters return these stored values until the next call, while
 * realtimeSinceStartup() and wallNow() read live. setFixedTime() makes deltaTime() and fixedTime()
 * answer for a fixed step until a negative argument or the next beginFrame() ends it.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/EngineParts.h"

namespace engine {
namespace {

struct ClockState {
    std::shared_ptr<TimeSource> source = std::make_shared<SteadyTimeSource>();
    Time::WallClock wall;
    double lastRealtime = 0;  // source reading at the previous frame (or at installation)
    double time = 0;
    double unscaledTime = 0;
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    bool inFixedStep = false;
    int64_t frameCount = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1.0;
};

constinit Owned<ClockState> owned{"the engine clock", "engine::EngineRuntime"};
ClockState& state() { return owned.current(); }

}  // namespace

OwnedPart parts::time() {
    auto part = owned.create();
    state().lastRealtime = state().source->now();
    return part;
}

SteadyTimeSource::SteadyTimeSource() : start_(std::chrono::steady_clock::now()) {}

double SteadyTimeSource::now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double Time::realtimeSinceStartup() { return state().source->now(); }
double Time::time() { return state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
double Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
int64_t Time::frameCount() { return state().frameCount; }
double Time::fixedDeltaTime() { return state().fixedDeltaTime; }
// Zero, negative and NaN inputs all fail the comparison and fall back to 0.02, so the step stays
// positive.
void Time::setFixedDeltaTime(double seconds) { state().fixedDeltaTime = seconds > 0 ? seconds : 0.02; }
double Time::maximumDeltaTime() { return state().maximumDeltaTime; }
void Time::setMaximumDeltaTime(double seconds) { state().maximumDeltaTime = seconds; }
double Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(double scale) { state().timeScale = std::max(0.0, scale); }
double Time::fixedTime() { return state().inFixedStep ? state().fixedTime : state().time; }

std::chrono::system_clock::time_point Time::wallNow() {
    auto& s = state();
    return s.wall ? s.wall() : std::chrono::system_clock::now();
}

void Time::setWallClock(WallClock clock) { state().wall = std::move(clock); }

void Time::setSource(std::shared_ptr<TimeSource> source) {
    auto& s = state();
    s.source = source ? std::move(source) : std::make_shared<SteadyTimeSource>();
    // Readings of different sources are unrelated, so the baseline moves too; otherwise the next
    // delta would span two clocks.
    s.lastRealtime = s.source->now();
}

std::shared_ptr<TimeSource> Time::source() { return state().source; }

double Time::beginFrame() {
    auto& s = state();
    double now = s.source->now();
    // A source that was set back gives a delta of 0, so unscaled time does not run backwards.
    double unscaled = std::max(0.0, now - s.lastRealtime);
    s.lastRealtime = now;
    s.unscaledDeltaTime = unscaled;
    s.unscaledTime += unscaled;
    // The limit applies before the scale: with the default maximum, a 0.5 s frame at scale 0.5
    // advances game time by about 0.167 s, not 0.25 s, while unscaled time still takes the full
    // 0.5 s.
    s.deltaTime = std::min(unscaled, s.maximumDeltaTime) * s.timeScale;
    s.time += s.deltaTime;
    s.inFixedStep = false;
    ++s.frameCount;
    return s.deltaTime;
}

void Time::setFixedTime(double t) {
    auto& s = state();
    s.fixedTime = t;
    s.inFixedStep = t >= 0;
}

}  // namespace engine
