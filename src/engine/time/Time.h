#pragma once
// The engine clocks. Real time is read live from a TimeSource (steady clock in the
// product, a hand-driven source in tests); frame values (game time, deltas, frame count)
// are snapshots taken by Player at the start of every frame.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual double now() = 0;  // seconds since the source started
};

class SteadyTimeSource final : public TimeSource {
public:
    SteadyTimeSource();
    double now() override;

private:
    std::chrono::steady_clock::time_point start_;
};

// Driven by hand: tests advance it, and the unpaced CLI advances it by one frame step
// per frame so that game time does not depend on how fast the machine is.
class ManualTimeSource final : public TimeSource {
public:
    double now() override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_ = 0;
};

class Time {
public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // Live real time since start-up, unscaled.
    static double realtimeSinceStartup();

    // Frame snapshots.
    static double time();               // scaled game time at the start of this frame
    static double unscaledTime();
    static double deltaTime();          // scaled; fixedDeltaTime inside a fixed step
    static double unscaledDeltaTime();
    static int64_t frameCount();
    // Frames rendered so far; headless, every frame counts as rendered.
    static int64_t renderedFrameCount() { return frameCount(); }
    static double fixedDeltaTime();
    static void setFixedDeltaTime(double seconds);
    static double maximumDeltaTime();   // one frame never advances game time by more
    static void setMaximumDeltaTime(double seconds);
    static double timeScale();
    static void setTimeScale(double scale);
    // Inside a fixed step: the fixed step's own time; elsewhere equals time().
    static double fixedTime();

    // The wall clock (UTC); replaceable in tests.
    static std::chrono::system_clock::time_point wallNow();
    static void setWallClock(WallClock clock);

    // Installs the real-time source (the steady clock by default). The next frame's delta
    // is measured from the source's reading at installation.
    static void setSource(std::shared_ptr<TimeSource> source);
    static std::shared_ptr<TimeSource> source();

    // Called by Player: takes the frame snapshot. Returns the scaled delta.
    static double beginFrame();
    static void setFixedTime(double t);
};

}  // namespace engine
