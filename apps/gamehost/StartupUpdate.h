#pragma once
// The start-up content update as the CLI runs it. When the boot leaves the VM to the update
// (the package switches it on), begin() puts the update screen into the start scene, draws
// it on the terminal (stdout) and lets it hand over to the Launcher's init. Message boxes
// wait for Enter when stdin and stdout are a terminal and are confirmed at once otherwise
// (or with --yes). The screen's button ends the process: 0 once an update is in place (the
// next run uses it), 1 after an error or when a new application package is needed.
#include <memory>
#include <string>

namespace host {
class Launcher;
}

namespace gamehost {

struct UpdateOptions {
    bool assumeYes = false;    // confirm every message box without waiting
    std::string storeAddress;  // opened when a new application package is needed
};

class StartupUpdate {
public:
    explicit StartupUpdate(UpdateOptions options);
    ~StartupUpdate();

    // Starts the screen once (later calls do nothing).
    void begin(const std::shared_ptr<host::Launcher>& launcher);
    bool begun() const { return begun_; }
    // The Launcher's init failed when the screen handed over.
    const std::string& error() const { return error_; }
    // While the screen waits for downloads, unpaced frames follow the wall clock, so that
    // speeds and the once-a-second refresh mean real seconds.
    bool wantsPacing() const;
    // Begun and not yet ended: no hand-over to the game, and no button has quit.
    bool inProgress() const;

private:
    UpdateOptions options_;
    bool begun_ = false;
    std::string error_;
};

}  // namespace gamehost
