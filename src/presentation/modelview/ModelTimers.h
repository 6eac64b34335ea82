#pragma once
// One-shot timers of the model views, in unscaled real time, as the UI toolkit's timer
// service runs them: keyed by their owner, so a view asks whether its timer is pending,
// adds one or removes it. They fire from a per-frame pass. State is a part of
// presentation::ModelViewRuntime; main thread only.
#include <functional>

namespace presentation {

class ModelTimers {
public:
    static void add(double seconds, const void* owner, std::function<void()> callback);
    static bool exists(const void* owner);
    static void remove(const void* owner);
    // Fires the timers that are due (the per-frame pass; tests may call it).
    static void update();
};

}  // namespace presentation
