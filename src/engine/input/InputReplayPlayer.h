#pragma once
// Plays an InputReplay through the input device: at the start of every frame each event
// whose time has come (real time since start, within a microsecond, so that frame steps
// summed from 1/30 land where the file says) is fed to InputDevice, in file order. A
// replay's screen size is applied when it is installed, so install before the first frame.
#include <cstddef>

#include "engine/input/InputReplay.h"

namespace engine {

class InputReplayPlayer {
public:
    // Replaces any replay being played.
    static void install(InputReplay replay);
    static void uninstall();
    // Events not yet fed.
    static size_t pending();
};

}  // namespace engine
