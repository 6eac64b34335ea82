#include "FramePacer.h"

#include <thread>

#include "engine/app/Application.h"
#include "engine/nav/NavMesh.h"
#include "engine/time/Time.h"
#include "engine/web/WebRequests.h"

namespace gamehost {

FramePacer::FramePacer(bool realtime)
    : realtime_(realtime),
      manual_(std::dynamic_pointer_cast<engine::ManualTimeSource>(engine::Time::source())),
      frameStart_(std::chrono::steady_clock::now()) {}

void FramePacer::beginFrame(long frame) {
    const int rate = engine::Application::targetFrameRate();
    step_ = 1.0 / (rate > 0 ? rate : 30);
    if (manual_ && frame > 1) manual_->advance(step_);
}

void FramePacer::sleepOneStep() const {
    if (!realtime_) std::this_thread::sleep_for(std::chrono::duration<double>(step_));
}

void FramePacer::endFrame(bool booting) {
    if (!realtime_) {
        // Unpaced, the boot's reads of package files would take as many frames as the
        // transfer thread happens to need: wait for them between frames instead.
        if (booting) engine::WebRequests::awaitInFlight(std::chrono::seconds(10));
        // Likewise a navigation-mesh rebuild completes in the frame after it started.
        engine::NavMesh::waitForBuilds();
        return;
    }
    frameStart_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(step_));
    std::this_thread::sleep_until(frameStart_);
}

}  // namespace gamehost
