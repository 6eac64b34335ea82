#include "ExecScript.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "script/bridge/Bridge.h"
#include "script/bridge/ScriptErrors.h"
#include "script/vm/Lua.h"

namespace gamehost {
namespace {

class ScriptRun {
public:
    explicit ScriptRun(std::string file) : file_(std::move(file)) {}

    // One frame: loads the file once the VM is up, then steps its function.
    // False when the run is over.
    bool step(long frame) {
        if (!script::Lua::luaState || !script::Lua::luaState->started()) return true;  // still booting
        try {
            if (!loaded_) {
                loaded_ = true;
                if (!load()) return false;
                if (stepFunction_.isNil()) {
                    succeeded_ = true;  // a plain chunk: done once it ran
                    return false;
                }
            }
            ++calls_;
            stepFunction_.beginPCall();
            stepFunction_.pushArg(static_cast<double>(calls_));
            stepFunction_.pcall();
            bool done = stepFunction_.check<bridge::LuaValue>().asBool();
            stepFunction_.endPCall();
            if (done) {
                succeeded_ = true;
                return false;
            }
        } catch (const bridge::LuaException& e) {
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
    bool load() {
        std::ifstream in(file_, std::ios::binary);
        if (!in) {
            error_ = "cannot open " + file_;
            return false;
        }
        std::ostringstream code;
        code << in.rdbuf();
        auto results = script::Lua::luaState->doString(code.str(), "@" + file_);
        if (!results.empty() && results.front().kind() == bridge::LuaValue::Kind::Function)
            stepFunction_ = results.front().asFunction();
        return true;
    }

    std::string file_;
    bool loaded_ = false;
    bool succeeded_ = false;
    long calls_ = 0;
    std::string error_;
    bridge::LuaFunction stepFunction_;
};

}  // namespace

int execScript(const std::string& file, SessionOptions options, long frames) {
    options.loadMain = false;
    HostSession session(options);
    ScriptRun run(file);
    // The frame limit is the script's: booting from a package waits for file reads, whose
    // count of (unpaced) frames depends on the machine. The boot has a limit of its own.
    constexpr long bootFrameLimit = 100000;
    bool bootTooLong = false;
    session.run([&](long frame) {
        if (!run.started() && frame >= bootFrameLimit) {
            bootTooLong = true;
            return false;
        }
        return run.step(frame) && run.calls() < frames;
    });
    if (bootTooLong) {
        std::cerr << "gamehost exec: the host did not start within " << bootFrameLimit << " frames\n";
        return 1;
    }
    if (session.stoppedAtScriptError()) return bridge::ScriptErrors::kStopStatus;
    if (!session.bootError().empty()) {
        std::cerr << "gamehost exec: the host did not start: " << session.bootError() << "\n";
        return 1;
    }
    if (!run.error().empty()) {
        std::cerr << run.error() << "\n";
        return 1;
    }
    if (!run.succeeded()) {
        std::cerr << "gamehost exec: " << file << ": the function did not return true within " << frames
                  << " frames\n";
        return 1;
    }
    return 0;
}

}  // namespace gamehost
