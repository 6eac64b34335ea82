/*
 * Turns lifecycle callbacks into text that a test can compare. Recorders given the same journal
 * append to one list, so their relative order is kept. Each callback goes through one private
 * helper that writes the entry and then runs the hook, if there is one.
 */
#pragma once
// A behaviour that writes every lifecycle callback it receives to a shared journal as
// "<tag>.<callback>", with optional actions run inside chosen callbacks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

using Journal = std::shared_ptr<std::vector<std::string>>;

inline Journal newJournal() { return std::make_shared<std::vector<std::string>>(); }

class Recorder : public engine::Behaviour {
public:
    Recorder(Journal journal, std::string tag) : journal_(std::move(journal)), tag_(std::move(tag)) {}
    const char* typeName() const override { return "Recorder"; }

    // Empty hooks are skipped. To catch awake, set onAwake while the object is inactive, since
    // adding to an active object wakes the component at once.
    std::function<void()> onAwake, onStart, onUpdate, onLateUpdate, onDestroyed;
    // When false, the three update callbacks leave no entries. onUpdate still runs, but
    // onLateUpdate doesn't.
    bool recordUpdates = true;

protected:
    void awake() override { note("awake", onAwake); }
    void onEnable() override { note("enable", nullptr); }
    void start() override { note("start", onStart); }
    void fixedUpdate() override {
        if (recordUpdates) note("fixed", nullptr);
    }
    void update() override {
        if (recordUpdates)
            note("update", onUpdate);
        else if (onUpdate)
            onUpdate();
    }
    void lateUpdate() override {
        if (recordUpdates) note("late", onLateUpdate);
    }
    void onDisable() override { note("disable", nullptr); }
    void onDestroy() override { note("destroy", onDestroyed); }
    void onApplicationPause(bool paused) override { note(paused ? "pause" : "resume", nullptr); }
    void onApplicationQuit() override { note("quit", nullptr); }

private:
    void note(const char* what, const std::function<void()>& action) {
        // Written before the action, so the entry stays even if the action throws, and whatever
        // the action causes is listed after it.
        journal_->push_back(tag_ + "." + what);
        if (action) action();
    }
    Journal journal_;
    std::string tag_;
};

// Another behaviour type, for lookups by type.
class Marker : public engine::Behaviour {
public:
    const char* typeName() const override { return "Marker"; }
};
