/*
 * Boots a session without the game's main chunk and drives a Lua file from the session's frame
 * observer. The script text is read before the session exists, so a bad path fails without a boot.
 * On each observed frame ScriptRun waits for the VM, loads the file once, then calls the function
 * it returned, if any. Frame and time limits are tested around that step, and after the loop the
 * recorded state is turned into a message and an exit status.
 */
#include "ExecScript.h"

#include <chrono>
#include <filesystem>
#include <iostream>

#include "content/config/FileAccess.h"
#include "bridge/Bridge.h"
#include "bridge/ScriptErrors.h"
#include "bridge/vm/Lua.h"

namespace gamehost {
namespace {

// The progress of one script: waiting for the VM, loaded, then finished or failed. Errors are
// stored instead of thrown, so no exception derived from std::exception leaves step() into the
// session's loop.
class ScriptRun {
public:
    ScriptRun(std::string file, std::string code) : file_(std::move(file)), code_(std::move(code)) {}

    // One frame: loads the file once the VM is up, then steps its function.
    // False when the run is over.
    bool step(long frame) {
        if (!script::Lua::luaState || !script::Lua::luaState->started()) return true;  // still booting
        try {
            if (!loaded_) {
                // Set before loading, so that a chunk that throws is not run a second time and
                // started() already reports true.
                loaded_ = true;
                load();
                if (stepFunction_.isNil()) {
                    succeeded_ = true;  // a plain chunk: done once it ran
                    return false;
                }
            }
            // Counted before the call, so the function receives 1 the first time. Boot frames are
            // not counted.
            ++calls_;
            if (callStep()) {
                succeeded_ = true;
                return false;
            }
        } catch (const bridge::LuaException& e) {
            // The traceback goes on its own lines below the message, and is left out when there is
            // none.
            error_ = e.traceback().empty() ? e.what() : std::string(e.what()) + "\n" + e.traceback();
            return false;
        } catch (const std::exception& e) {
            error_ = e.what();
            return false;
        }
        (void)frame;
        return true;
    }

    bool succeeded() const { return succeeded_ && error_.empty(); }
    const std::string& error() const { return error_; }
    long calls() const { return calls_; }
    bool started() const { return loaded_; }

private:
    // True when the step function says the run is done.
    bool callStep() {
        bridge::PCallScope call(stepFunction_);
        stepFunction_.pushArg(static_cast<double>(calls_));
        stepFunction_.pcall();
        return stepFunction_.check<bridge::LuaValue>().asBool();
    }

    void load() {
        // The leading "@" is Lua's mark for a chunk name that is a file name, so messages show the
        // path rather than a piece of the source.
        auto results = script::Lua::luaState->doString(code_, "@" + file_);
        // Only the first result counts. If it is not a function, stepFunction_ stays nil and
        // step() treats the chunk as complete.
        if (!results.empty() && results.front().kind() == bridge::LuaValue::Kind::Function)
            stepFunction_ = results.front().asFunction();
    }

    std::string file_;
    std::string code_;
    bool loaded_ = false;
    bool succeeded_ = false;
    long calls_ = 0;
    std::string error_;
    bridge::LuaFunction stepFunction_;
};

// The script's text, or why there is none.
bool readScript(const std::string& file, std::string& code, std::string& problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Folders are caught first to give a message that points to the command for them.
    if (fs::is_directory(file, ec)) {
        problem = file + " is a folder, not a Lua file (a game's folder runs with `gamehost run --simulate DIR`)";
        return false;
    }
    std::string error;
    switch (content::readWholeFile(file, code, error)) {
        case content::ReadResult::Read: return true;
        case content::ReadResult::Missing: problem = file + ": no such file"; return false;
        case content::ReadResult::Failed: problem = file + ": cannot read it (" + error + ")"; return false;
    }
    return false;
}

}  // namespace

int execScript(const std::string& file, SessionOptions options, const ExecLimits& limits) {
    std::string code, problem;
    if (!readScript(file, code, problem)) {
        std::cerr << "gamehost exec: " << problem << "\n";
        return 1;
    }
    // The script replaces the game's entry chunk in this run.
    options.loadMain = false;
    HostSession session(options);
    ScriptRun run(file, std::move(code));
    // The frame limit is the script's: booting from a package waits for file reads, whose
    // count of (unpaced) frames depends on the machine. The boot has a limit of its own.
    constexpr long bootFrameLimit = 100000;
    bool bootTooLong = false;
    bool outOfTime = false;
    // Taken before the session runs, so the boot counts towards --timeout. Without a limit the
    // deadline is the clock's maximum and is not reached.
    const auto deadline = limits.seconds ? std::chrono::steady_clock::now() +
                                               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(*limits.seconds))
                                         : std::chrono::steady_clock::time_point::max();
    session.run([&](long frame) {
        // Applies only until the file's load is attempted; from then on the limits of the caller
        // hold.
        if (!run.started() && frame >= bootFrameLimit) {
            bootTooLong = true;
            return false;
        }
        // The step comes before the clock test, so a script that finishes in the frame that passes
        // the deadline still succeeds.
        if (!run.step(frame)) return false;
        if (std::chrono::steady_clock::now() >= deadline) {
            outOfTime = true;
            return false;
        }
        // With a limit of 600 the run goes on after call 599 and stops after call 600.
        return !limits.frames || run.calls() < *limits.frames;
    });
    if (bootTooLong) {
        std::cerr << "gamehost exec: the host did not start within " << bootFrameLimit << " frames\n";
        return 1;
    }
    // Tested before the script's own error, so that --stop-on-error keeps its distinct exit
    // status.
    if (session.stoppedAtScriptError()) return bridge::ScriptErrors::kStopStatus;
    if (!session.bootError().empty()) {
        std::cerr << "gamehost exec: the host did not start: " << session.bootError() << "\n";
        return 1;
    }
    if (!run.error().empty()) {
        std::cerr << "gamehost exec: " << run.error() << "\n";
        return 1;
    }
    if (!run.succeeded()) {
        std::cerr << "gamehost exec: " << file << ": the function did not return true within ";
        if (outOfTime) std::cerr << *limits.seconds << " seconds\n";
        else std::cerr << *limits.frames << " frames\n";
        return 1;
    }
    return 0;
}

}  // namespace gamehost
