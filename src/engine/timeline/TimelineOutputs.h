#pragma once
// Where the built-in tracks' output goes: the audio system plays a timeline sound on the
// bound object, the camera rig makes a virtual camera live on the bound brain. Until those
// are wired (the host does it at composition) nothing is heard and no shot changes, but
// the outputs can be watched. Process-wide configuration; main thread.
#include <functional>
#include <string>

#include "engine/core/Object.h"

namespace engine {

class TimelineOutputs {
public:
    using SoundPlayer = std::function<void(Object* bound, const std::string& sound)>;
    using ShotListener = std::function<void(Object* brain, Object* virtualCamera)>;

    static void setSoundPlayer(SoundPlayer player);
    static void setShotListener(ShotListener listener);
    static void playSound(Object* bound, const std::string& sound);
    static void liveShot(Object* brain, Object* virtualCamera);
};

}  // namespace engine
