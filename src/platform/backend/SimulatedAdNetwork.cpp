/*
 * Plays out scripted ad loads and shows as a queue of timed events. Calls such as load(), show()
 * and initialize() only put entries with a due time into scheduled_; pump() moves the due ones
 * into due_ under the lock, and the worker thread takes them from there one at a time and calls
 * the handler. An event is therefore raised only after a later pump(), not from inside the call
 * that caused it. Unit states, banners and the random generator are used without the lock, so
 * these calls belong on the thread that pumps.
 */
#include "platform/backend/SimulatedAdNetwork.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace platform {
namespace {
// The format is part of the key, so one id used for two formats keeps two states: "Inter/a" and
// "Video/a".
std::string unitKey(AdvType format, const std::string& id) { return std::string(advTypeName(format)) + "/" + id; }
}  // namespace

// The generator is seeded from the scenario, so the same order of calls draws the same outcomes.
// worker_ is the last member declared: the thread starts when the lock, the conditions and the
// queue already exist.
SimulatedAdNetwork::SimulatedAdNetwork(AdScenario scenario)
    : scenario_(std::move(scenario)), random_(scenario_.seed), worker_([this] { work(); }) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    {
        std::lock_guard lock(lock_);
        // Set under the lock, or the worker could test its condition, miss the change and sleep
        // through the notification. Events still in due_ are dropped.
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

double SimulatedAdNetwork::now() { return engine::Time::realtimeSinceStartup(); }

std::string SimulatedAdNetwork::errorCodeName(int32_t code) const {
    switch (code) {
        case -1: return "UNSPECIFIED";
        case 204: return "NO_FILL";
        case -1000: return "NETWORK_ERROR";
        case -1001: return "NETWORK_TIMEOUT";
        case -1009: return "NO_NETWORK";
        case -23: return "FULLSCREEN_AD_ALREADY_SHOWING";
        case -24: return "FULLSCREEN_AD_NOT_READY";
        case -4205: return "AD_DISPLAY_FAILED";
        case -5001: return "AD_LOAD_FAILED";
        case -5601: return "NO_ACTIVITY";
        case -5602: return "DONT_KEEP_ACTIVITIES_ENABLED";
        default: return "";
    }
}

void SimulatedAdNetwork::setSdkKey(const std::string& key) { keyed_ = !key.empty(); }

void SimulatedAdNetwork::setInitializedHandler(InitializedHandler handler) {
    std::lock_guard lock(lock_);
    initialized_ = std::move(handler);
}

void SimulatedAdNetwork::setEventHandler(EventHandler handler) {
    std::lock_guard lock(lock_);
    events_ = std::move(handler);
}

void SimulatedAdNetwork::initialize() {
    scheduled_.push_back({now() + scenario_.initSeconds, nextOrder_++, true, {}});
}

void SimulatedAdNetwork::schedule(double delay, AdvType format, AdEventKind kind, const std::string& adUnitId,
                                  AdError error, double revenue) {
    AdEvent event;
    event.format = format;
    event.kind = kind;
    event.adUnitId = adUnitId;
    event.networkName = scenario_.network;
    event.revenue = revenue;
    event.error = std::move(error);
    scheduled_.push_back({now() + delay, nextOrder_++, false, std::move(event)});
}

void SimulatedAdNetwork::load(AdvType format, const std::string& adUnitId) {
    const auto& script = scenario_.unit(adUnitId);
    auto& unit = units_[unitKey(format, adUnitId)];
    std::optional<int32_t> outcome;
    // Scripted outcomes are used up first, one per load; after the last one the fill rate decides.
    // With the outcomes 204 and 0, the first load fails, the second fills and the third is drawn.
    if (unit.loadsTaken < script.loads.size()) {
        outcome = script.loads[unit.loadsTaken];
        if (!outcome) {
            ++unit.loadsTaken;
            return;  // silent: the load never answers
        }
    } else {
        // The draw lies in [0, 1), so a rate of 1 fills every time and a rate of 0 not once.
        outcome = std::uniform_real_distribution<double>(0, 1)(random_) < script.fillRate ? 0 : 204;
    }
    ++unit.loadsTaken;
    const double latency = std::uniform_real_distribution<double>(script.minLatency, script.maxLatency)(random_);
    if (*outcome == 0) {
        // A time in the future: a load at 10 s with a latency of 2 s is ready at 12 s, and a show
        // at 11 s still fails.
        unit.loadedAt = now() + latency;
        schedule(latency, format, AdEventKind::Loaded, adUnitId);
    } else {
        unit.loadedAt.reset();
        const std::string name = errorCodeName(*outcome);
        schedule(latency, format, AdEventKind::LoadFailed, adUnitId,
                 {*outcome, name.empty() ? "error " + std::to_string(*outcome) : name, ""});
    }
}

void SimulatedAdNetwork::show(AdvType format, const std::string& adUnitId) {
    const auto& script = scenario_.unit(adUnitId);
    auto& unit = units_[unitKey(format, adUnitId)];
    const bool ready = unit.loadedAt && *unit.loadedAt <= now();
    const bool expired = ready && script.expiresAfter > 0 && now() - *unit.loadedAt > script.expiresAfter;
    // Any show uses up the ad, a failing one too, so the unit needs another load before the next
    // show.
    unit.loadedAt.reset();
    if (!ready || expired || script.showError) {
        // The scripted error is for an ad that could have been shown; one that is missing or
        // expired gives -24.
        const int32_t code = script.showError && ready && !expired ? *script.showError : -24;
        schedule(0, format, AdEventKind::DisplayFailed, adUnitId,
                 {code, expired ? "the ad has expired" : errorCodeName(code), ""});
        return;
    }
    schedule(0, format, AdEventKind::Displayed, adUnitId);
    schedule(0, format, AdEventKind::RevenuePaid, adUnitId, {}, script.revenue);
    if (script.click) schedule(script.showSeconds / 2, format, AdEventKind::Clicked, adUnitId);
    if (format == AdvType::Video && script.reward)
        schedule(script.showSeconds, format, AdEventKind::RewardReceived, adUnitId);
    // Queued after the reward, so that the order number keeps the reward first when both fall due
    // at the same time.
    schedule(script.showSeconds, format, AdEventKind::Hidden, adUnitId);
}

void SimulatedAdNetwork::showBanner(const std::string& adUnitId) {
    auto& shown = banners_[adUnitId];
    if (shown) return;
    shown = true;
    schedule(0, AdvType::Banner, AdEventKind::RevenuePaid, adUnitId, {}, scenario_.unit(adUnitId).revenue);
}

void SimulatedAdNetwork::pump(double time) {
    std::vector<Scheduled> due;
    auto split = std::stable_partition(scheduled_.begin(), scheduled_.end(),
                                       [time](const Scheduled& s) { return s.at > time; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(scheduled_.end()));
    scheduled_.erase(split, scheduled_.end());
    if (due.empty()) return;
    // scheduled_ is in the order of the calls, not of the due times: a short delay may have been
    // queued after a long one.
    std::sort(due.begin(), due.end(),
              [](const Scheduled& a, const Scheduled& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    {
        std::lock_guard lock(lock_);
        for (auto& s : due) due_.push_back(std::move(s));
    }
    wake_.notify_one();
}

void SimulatedAdNetwork::waitIdle() {
    std::unique_lock lock(lock_);
    // raising_ covers the event already taken from the queue whose handler still runs. A handler
    // must not wait here, as its own event would keep the flag set.
    idle_.wait(lock, [this] { return due_.empty() && !raising_; });
}

void SimulatedAdNetwork::work() {
    std::unique_lock lock(lock_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !due_.empty(); });
        if (stopping_) return;
        Scheduled next = std::move(due_.front());
        due_.pop_front();
        raising_ = true;
        auto initialized = initialized_;
        auto events = events_;
        // Handlers run without the lock, on copies taken under it, so they can call pump() or
        // replace a handler without a deadlock.
        lock.unlock();
        engine::Log::guarded(
            [&] {
                if (next.initialized) {
                    if (initialized) initialized();
                } else if (events) {
                    events(next.event);
                }
            },
            "the simulated ad network's handler failed");
        lock.lock();
        raising_ = false;
        if (due_.empty()) idle_.notify_all();
    }
}

}  // namespace platform
