#pragma once
// The one engine component that drives the host. Its boot routine brings the content
// system up, prepares the managers and, unless the start-up content update takes over,
// starts the Lua VM and runs the entry script. From then on it forwards every frame,
// physics step, late frame, pause and quit to the script game table.
#include <string>

#include "host/single/SingletonComponent.h"

namespace host {

class Launcher : public SingletonComponent<Launcher> {
public:
    static constexpr const char* kTypeName = "Launcher";
    const char* typeName() const override { return kTypeName; }

    // Builds the resolution table, loads shaders when the update flow did not, starts the
    // VM with "main" and "client_main", then object spawning and input forwarding. Called by
    // the boot routine or by the start-up update flow. Errors are raised to the caller.
    void init();

    // Whether init() runs the entry chunk "main" and "client_main" (gamehost exec does not).
    static inline bool loadMainChunk = true;

    // How the boot ended, for the CLI: still running, done, or failed with an error.
    enum class BootState { Running, Done, Failed };
    BootState bootState() const;
    const std::string& bootError() const { return bootError_; }

protected:
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
    void onDestroy() override;

private:
    engine::Routine boot();
    void initManager();
    void initShader();
    void initLua();

    engine::RoutineHandle bootRoutine_;
    std::string bootError_;
};

}  // namespace host
