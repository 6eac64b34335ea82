#pragma once
// The pace of the CLI's frames. Unpaced, each frame advances the manual clock by one frame
// step and the loop runs as fast as it can, except that the boot's transfers are waited for
// between frames (so a run boots in the same number of frames on every machine) and the
// update screen is given real time to be watched. With --realtime the clock is the wall
// clock and each frame waits for its slot.
#include <chrono>
#include <memory>

namespace engine {
class ManualTimeSource;
}

namespace gamehost {

class FramePacer {
public:
    explicit FramePacer(bool realtime);

    // Before frame `frame` (from 1): the step of this frame (1 / the target frame rate, 30
    // when none is set); the manual clock advances by it from the second frame on.
    void beginFrame(long frame);
    // One step of real time, for a screen that is being watched (paced runs have it anyway).
    void sleepOneStep() const;
    // After the frame: with --realtime, waits for the next frame's slot; unpaced, waits for
    // the transfers in flight while `booting`.
    void endFrame(bool booting);

private:
    bool realtime_;
    std::shared_ptr<engine::ManualTimeSource> manual_;  // none with --realtime
    std::chrono::steady_clock::time_point frameStart_;
    double step_ = 1.0 / 30;
};

}  // namespace gamehost
