/*
 * Collapses repeated script errors into few log lines. report() looks the message up in an index:
 * a new one is logged whole and gets a Tracked entry, a known one only raises that entry's count
 * until its next line is due. The state lives in an owned part that may be absent; report(),
 * stopRequested() and total() allow for that by asking find() first.
 */
#include "bridge/ScriptErrors.h"

#include <exception>
#include <unordered_map>
#include <vector>

#include "bridge/BridgeParts.h"
#include "bridge/LuaError.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace bridge {
namespace {

constexpr double kFirstRepeatInterval = 1.0;  // seconds; doubles after every repeat line
// Messages told apart; beyond them (a message that changes every time) errors are still
// written and counted, but not collapsed, so memory stays bounded.
constexpr size_t kTrackedMessages = 1000;

struct Tracked {
    std::string firstLine;
    size_t repeats = 0;  // since the first occurrence
    size_t written = 0;  // repeats already told in a line
    double interval = kFirstRepeatInterval;
    double nextLine = 0;
};

struct State {
    std::unordered_map<std::string, size_t> index;  // message to its place in `tracked`
    std::vector<Tracked> tracked;                    // in order of first occurrence
    bool untracked = false;
    size_t total = 0;
    std::string first;
    bool stopOnError = false;
    bool stopRequested = false;
};

constinit engine::Owned<State> owned{"the script error report", "bridge::BridgeRuntime"};
State& state() { return owned.current(); }

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The count told is the running total, not the increase since the last line. With nothing new it
// writes nothing, so the call at quit doesn't repeat a line.
void writeRepeats(Tracked& t) {
    if (t.repeats == t.written) return;
    engine::Log::error(t.firstLine + " … repeated " + std::to_string(t.repeats) + (t.repeats == 1 ? " time" : " times"));
    t.written = t.repeats;
}

}  // namespace

engine::OwnedPart parts::scriptErrors() { return owned.create(); }

void ScriptErrors::report(const LuaException& error) { report(error.what(), error.traceback()); }

void ScriptErrors::report(const std::string& message, const std::string& traceback) {
    State* alive = owned.find();
    if (alive == nullptr) {  // no report is kept (a library driven without the bridge's owner)
        engine::Log::error(traceback.empty() ? message : message + "\n" + traceback);
        return;
    }
    State& s = *alive;
    if (++s.total == 1) s.first = firstLine(message);
    // Only errors reported after stop-on-error was switched on ask for a stop; earlier ones do not
    // count.
    if (s.stopOnError) s.stopRequested = true;
    const double now = engine::Time::realtimeSinceStartup();
    // The whole message is the key and the traceback is not part of it, so the same message raised
    // from two places counts as one.
    auto known = s.index.find(message);
    if (known == s.index.end()) {
        if (s.tracked.size() < kTrackedMessages) {
            // The index holds a position because push_back may move the entries. It must be filled
            // first, while size() is still the place the new entry will take.
            s.index.emplace(message, s.tracked.size());
            s.tracked.push_back({firstLine(message), 0, 0, kFirstRepeatInterval, now + kFirstRepeatInterval});
        } else {
            s.untracked = true;
        }
        engine::Log::error(traceback.empty() ? message : message + "\n" + traceback);
        return;
    }
    Tracked& t = s.tracked[known->second];
    ++t.repeats;
    // No timer writes a due line: the count waits for the next repeat or for reportAtQuit().
    if (now < t.nextLine) return;
    writeRepeats(t);
    t.interval *= 2;
    // Counted from this line, not from the planned time. First error at 10.0 s: a repeat at 10.5
    // is only counted, one at 11.2 writes "repeated 2 times", and the next line is due from 13.2.
    t.nextLine = now + t.interval;
}

void ScriptErrors::reportAtQuit() {
    State& s = state();
    if (s.total == 0) return;
    for (auto& t : s.tracked) writeRepeats(t);
    engine::Log::error("script errors: " + std::to_string(s.total) + " in all, " + std::to_string(s.tracked.size()) +
                       (s.untracked ? "+" : "") + " distinct; the first: " + s.first);
}

void ScriptErrors::routeGuardedErrors() {
    engine::Log::setErrorRoute([](const std::exception& error) {
        const auto* script = dynamic_cast<const LuaException*>(&error);
        if (script) report(*script);
        // True marks the error as dealt with here; false leaves it to the guard.
        return script != nullptr;
    });
}

void ScriptErrors::setStopOnError(bool on) { state().stopOnError = on; }
bool ScriptErrors::stopRequested() {
    const State* alive = owned.find();
    return alive != nullptr && alive->stopRequested;
}
size_t ScriptErrors::total() {
    const State* alive = owned.find();
    return alive != nullptr ? alive->total : 0;
}

}  // namespace bridge
