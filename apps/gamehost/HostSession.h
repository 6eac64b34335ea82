#pragma once
// One run of the host as the CLI drives it: the device facts (paths, clocks), the start
// scene with its Launcher, the frame loop with pacing, pause and quit from the terminal.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/EngineRuntime.h"
#include "host/boot/Subsystems.h"
namespace host {
class Launcher;
}

namespace gamehost {

class StartupUpdate;

struct SessionOptions {
    std::string simulateDir;    // content root in simulation mode
    std::string packageDir;     // the application package's content
    std::string dataDir;        // writable data
    std::optional<long> frames; // stop after this many frames
    bool realtime = false;      // pace frames on the wall clock
    bool loadMain = true;       // run "main" and "client_main" (exec does not)
    std::string logLevel = "warning";
    std::string inputFile;      // a pointer replay (docs/INPUT.md), played from the first frame
    bool assumeYes = false;     // confirm the start-up update's message boxes without waiting
    std::string storeAddress;   // the application store, opened when a new package is needed
    bool stopOnError = false;   // end the run after the frame of the first script error
    std::string servicesFile;   // the platform services' back-ends (docs/SERVICES.md)
    std::string audioOutFile;   // the exact mix written to this WAV file
    bool audioDevice = false;   // the mix played on the sound device
};

class HostSession {
public:
    explicit HostSession(SessionOptions options);
    ~HostSession();

    // Called once per frame after the engine's frame, with the frame number (from 1).
    // Returning false ends the loop.
    using FrameObserver = std::function<bool(long frame)>;

    // Exit status of a run whose frame limit came in the middle of the content update
    // (bootError() says so): it goes on at the next start.
    static constexpr int kExitStoppedMidUpdate = 2;

    // Boots and runs frames until the scripts quit, the observer stops, or the frame limit.
    // Returns the process exit status.
    int run(const FrameObserver& observer = {});

    // Set when the boot routine failed (the game did not start).
    const std::string& bootError() const { return bootError_; }
    // With stopOnError: the run ended at a script error (run() returned ScriptErrors::kStopStatus).
    bool stoppedAtScriptError() const { return stoppedAtScriptError_; }
    // Frames the game itself ran (its update callbacks), after the boot and the update screen.
    long gameFrames() const { return gameFrames_; }
    // Whether the run stopped because the frame limit was reached.
    bool endedByFrameLimit() const { return endedByFrameLimit_; }

private:
    void prepareDevice();
    // Plays the --input replay from the first frame; false (with bootError) when unreadable.
    bool installReplay();
    bool installAudio();
    // The start scene with the Launcher in it.
    std::shared_ptr<host::Launcher> startLauncher();
    // Pause, resume and quit that the terminal asked for since the last frame.
    void applySignals();
    // After a frame: the exit status when the run ends (a script error with --stop-on-error,
    // a failed boot or update); otherwise notes whether the game runs, and starts the update
    // screen when the boot leaves the VM to it.
    std::optional<int> followBoot(const std::shared_ptr<host::Launcher>& launcher, StartupUpdate& update);
    // The final exit status; quits the engine and writes the script error summary.
    int endRun(int status, const StartupUpdate& update);
    void shutDown();

    // The owners of every layer's state, first of all members: made before anything runs,
    // destroyed after the session has quit (the engine's last).
    engine::EngineRuntime engine_;
    host::Subsystems subsystems_;
    SessionOptions options_;
    std::string bootError_;
    bool stoppedAtScriptError_ = false;
    bool vmStarted_ = false;
    bool gameStarted_ = false;
    long gameFrames_ = 0;
    bool endedByFrameLimit_ = false;
};

// The directory of the demo game that ships with the host (its sources, for --simulate).
std::string demoDirectory();
// The demo packed at build time (for --package).
std::string demoPackageDirectory();

}  // namespace gamehost
