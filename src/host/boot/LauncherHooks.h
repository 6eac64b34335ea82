#pragma once
// The work the Launcher hands to other subsystems at boot and every frame. Each hook is
// filled by the subsystem that owns the work when the host is composed; an empty hook
// does nothing, so the Launcher runs with any subset of them.
#include <functional>

#include "engine/time/Routine.h"

namespace host {

struct LauncherHooks {
    // Boot step 1: the content system's start-up routine.
    std::function<engine::Routine()> initializeContent;
    // Boot step 4: the UI texture and clip hooks, then binding the start scene.
    std::function<void()> initUi;
    std::function<void()> initSceneManager;
    // Launcher.init: the screen-resolution table; the "shader" label; gesture forwarding.
    std::function<void()> initResolution;
    std::function<void()> loadShaders;
    std::function<void()> initInput;
    // Every frame after the game table's "update": the platform services facade.
    std::function<void()> platformFrame;
    // After all frame updates, before "lateUpdate": the gesture recognizer's frame pass.
    std::function<void()> gestureFrame;
    // When the Launcher is destroyed: the gesture recognizer and its forwarding.
    std::function<void()> teardownInput;

    static LauncherHooks& current();
};

}  // namespace host
