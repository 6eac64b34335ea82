#pragma once
// The report of script errors in calls the engine drives (frame callbacks, named calls of
// the game table, completions of loads, requests, tweens): such an error is logged and the
// frame goes on, and this is the one place that logs it. The engine's guard (Log::guarded)
// sends the Lua errors it catches here once routeGuardedErrors() has run; the VM state
// runs it when it is created.
//
// The first occurrence of a message goes to the error log whole, with its traceback.
// Identical repeats are counted: a line "<first line of the message> … repeated N times"
// (N counted from the first occurrence) follows once 1 s of the engine's real-time clock
// has passed since the first, then after 2 s more, 4 s more and so on, so that an error in
// every frame writes a handful of lines however long the run. At quit, counts not written
// yet are, followed by one summary line. With stop-on-error the first error asks the run
// to stop (the caller of the frame loop asks stopRequested()). The report belongs to
// bridge::BridgeRuntime: a new owner starts without errors. Main thread only.
#include <cstddef>
#include <string>

namespace bridge {

class LuaException;

class ScriptErrors {
public:
    // The process exit status of a run that stopped at a script error.
    static constexpr int kStopStatus = 3;

    static void report(const LuaException& error);
    static void report(const std::string& message, const std::string& traceback);

    // Repeats not written yet, then "script errors: N in all, M distinct; the first: ...".
    // Nothing when no script error happened.
    static void reportAtQuit();

    // Makes the engine's guard send a LuaException here; any other error it catches keeps
    // going to the exception log.
    static void routeGuardedErrors();

    static void setStopOnError(bool on);
    static bool stopRequested();
    static size_t total();
};

}  // namespace bridge
