#pragma once
// The UI toolkit's timer service: callbacks after an interval, once or repeatedly, on the
// engine's unscaled clock (UI time does not slow with the game), run once per frame before
// the updates. A timer removed while its frame's timers run is not called.
//
// State kept by the UI toolkit (engine::EngineRuntime); main thread only.
#include <cstdint>
#include <functional>

namespace engine::ui {

class UiTimers {
public:
    using Callback = std::function<void()>;
    // `repeat` calls in all, every `interval` seconds; 0 repeats until removed. Returns the
    // timer's id (never 0).
    static int64_t add(double interval, int repeat, Callback callback);
    static int64_t callLater(double delay, Callback callback) { return add(delay, 1, std::move(callback)); }
    static bool exists(int64_t id);
    static void remove(int64_t id);
    static size_t count();
    // The frame pass (installed with the first timer).
    static void update();
};

}  // namespace engine::ui
