/*
 * Measures the frame rate, draws it as an on-screen label and applies the component's log and
 * frame-rate settings when it starts. The counters are shared by all instances and live in a part
 * that the display owner creates, so that owner must exist before a component updates or draws. In
 * release mode neither counting nor drawing takes place, though the start settings still apply.
 */
#include "host/display/FrameRate.h"

#include <string>

#include "content/config/LauncherParam.h"
#include "engine/app/Application.h"
#include "engine/input/ImmediateGui.h"
#include "engine/time/Time.h"
#include "host/display/DisplayParts.h"
#include "host/display/LogSwitch.h"

namespace host {
namespace {

const engine::GuiStyle& labelStyle() {
    static const engine::GuiStyle style{35, true, engine::Color(1, 1, 1, 1)};
    return style;
}

struct Counters {
    int32_t fps = 0;
    float lastShowFPSTime = 0;
    int32_t frameNumber = 0;
};

constinit engine::Owned<Counters> owned{"the frame rate counters", "host::DisplayRuntime"};

}  // namespace

engine::OwnedPart parts::frameRate() { return owned.create(); }

int32_t& FrameRate::_fps() { return owned.current().fps; }
float& FrameRate::_lastShowFPSTime() { return owned.current().lastShowFPSTime; }
int32_t& FrameRate::_frameNumber() { return owned.current().frameNumber; }

bool FrameRate::isRelease() {
    // A missing parameter object counts as not release.
    auto param = content::LauncherParam::launcherParam();
    return param && param->aab;
}

// Copies just the two settings; the drawing pass belongs to the original, and the copy adds its
// own when enabled.
std::shared_ptr<engine::Component> FrameRate::clone() const {
    auto copy = std::make_shared<FrameRate>();
    copy->Fram = Fram;
    copy->enableLog = enableLog;
    return copy;
}

void FrameRate::onEnable() {
    if (guiPass_ == 0) {
        // The pass holds a weak reference, so registering it does not keep the component alive.
        std::weak_ptr<FrameRate> self = std::static_pointer_cast<FrameRate>(shared_from_this());
        guiPass_ = engine::ImmediateGui::addPass([self] {
            if (auto component = self.lock()) component->onGUI();
        });
    }
}

void FrameRate::onDisable() {
    if (guiPass_ != 0) engine::ImmediateGui::removePass(guiPass_);
    // Zero means no pass is registered, which lets a later enable add one again.
    guiPass_ = 0;
}

void FrameRate::start() {
    LogSwitch::setEnabled(enableLog);
    engine::Application::setTargetFrameRate(Fram);
}

void FrameRate::update() {
    if (isRelease()) return;
    ++_frameNumber();
    const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
    const float elapsed = now - _lastShowFPSTime();
    // Averages over at least a second, which also rules out dividing by zero. The cast truncates:
    // 45 frames in 1.25 seconds show as 36, and 50 in 1.5 as 33.
    if (elapsed >= 1.0f) {
        _fps() = static_cast<int32_t>(static_cast<float>(_frameNumber()) / elapsed);
        _frameNumber() = 0;
        _lastShowFPSTime() = now;
    }
}

void FrameRate::onGUI() {
    if (isRelease()) return;
    const engine::ScreenRect rect{0, static_cast<float>(engine::Screen::height() - 50), 100, 60};
    engine::ImmediateGui::label(rect, "FPS:" + std::to_string(_fps()), labelStyle());
}

}  // namespace host
