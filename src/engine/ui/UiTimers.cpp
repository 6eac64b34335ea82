/*
 * Runs callbacks once their due time on the unscaled clock has passed. add() stores a timer and,
 * the first time, installs update() as a PreUpdate system; update() collects the ids that are due,
 * then looks each one up again before calling it, because callbacks may add or remove timers.
 */
#include "engine/ui/UiTimers.h"

#include <algorithm>

#include "engine/time/Player.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/UiToolkitState.h"

namespace engine::ui {
namespace {

std::vector<detail::Timer>& timers() { return detail::toolkitState().timers; }

}  // namespace

int64_t UiTimers::add(double interval, int repeat, Callback callback) {
    auto& s = detail::toolkitState();
    if (!s.timersInstalled) {
        s.timersInstalled = true;
        Player::addSystem(PlayerPhase::PreUpdate, [] { UiTimers::update(); });
    }
    detail::Timer timer;
    timer.id = ++s.lastTimerId;
    timer.interval = std::max(interval, 0.0);
    // A negative count becomes 0, which repeats until removed.
    timer.remaining = std::max(repeat, 0);
    timer.due = Time::unscaledTime() + timer.interval;
    timer.callback = std::move(callback);
    s.timers.push_back(std::move(timer));
    return s.lastTimerId;
}

bool UiTimers::exists(int64_t id) {
    return std::any_of(timers().begin(), timers().end(), [id](const auto& t) { return t.id == id; });
}

void UiTimers::remove(int64_t id) {
    std::erase_if(timers(), [id](const auto& t) { return t.id == id; });
}

size_t UiTimers::count() { return timers().size(); }

void UiTimers::update() {
    const double now = Time::unscaledTime();
    std::vector<int64_t> due;
    for (const auto& t : timers())
        if (t.due <= now) due.push_back(t.id);
    for (int64_t id : due) {
        auto it = std::find_if(timers().begin(), timers().end(), [id](const auto& t) { return t.id == id; });
        if (it == timers().end()) continue;  // removed by an earlier callback
        // Copied, since the callback may change the timer list and so invalidate the iterator.
        auto callback = it->callback;
        if (it->remaining == 1) {
            timers().erase(it);
        } else {
            if (it->remaining > 1) --it->remaining;
            it->due += it->interval > 0 ? it->interval : 0;
            // Missed calls are not made up: due 10.0 with interval 0.5 gives 10.5, but if now is
            // 10.7 the next is 11.2.
            if (it->due <= now) it->due = now + it->interval;
        }
        if (callback) Log::guarded(callback, "a UI timer failed");
    }
}

}  // namespace engine::ui
