#pragma once
// The frame loop. runFrame() runs one frame:
//   1. Time::beginFrame()
//   2. EarlyUpdate systems (input, web polling)
//   3. queued scene loads and unloads
//   4. start() of components not yet started
//   5. fixed steps: the fixed clock follows scaled game time in fixedDeltaTime steps; each
//      step runs the FixedUpdate systems, then fixedUpdate() of the components
//   6. start() of components added during the fixed steps
//   7. PreUpdate systems, then update() of the components
//   8. routines waiting for the next frame, a duration, a condition or a request
//   9. PreLateUpdate systems, then lateUpdate() of the components
//  10. PostLateUpdate systems
//  11. end of frame: objects queued by destroy(), then routines waiting for the frame's end
//  12. a quit requested through Application::quit() is carried out
// Components are called in scene order, hierarchy order (depth-first) and component order;
// a component that is added, enabled or destroyed during a pass is handled consistently:
// it is skipped in the pass if it was not in it from the start or is gone.
#include <cstddef>
#include <functional>

namespace engine {

enum class PlayerPhase { EarlyUpdate, FixedUpdate, PreUpdate, PreLateUpdate, PostLateUpdate };

class Player {
public:
    // Runs one frame; false (and nothing runs) once the player has quit.
    static bool runFrame();
    static bool isRunning();

    // Engine systems run once per frame (per fixed step for FixedUpdate) in the order
    // added. Removing one, also from inside a system, takes effect at once.
    static int addSystem(PlayerPhase phase, std::function<void()> system);
    static bool removeSystem(int id);

    // Delivers onApplicationPause(paused) to the components.
    static void applicationPause(bool paused);
    static bool isPaused();
    // Shut-down: onApplicationQuit on every component, then every object is destroyed
    // (onDisable, onDestroy), routines stop, and the player stops running.
    static void quit();

    // More fixed steps than this in one frame are dropped (the fixed clock catches up).
    static int maxFixedStepsPerFrame();
    static void setMaxFixedStepsPerFrame(int steps);
};

}  // namespace engine
