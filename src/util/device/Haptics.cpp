/*
 * Passes haptic requests on to a replaceable device. Effects go through the on/off switch first,
 * and their intensity and sharpness are limited before the device sees them; stop requests skip
 * the switch. The switch, the device and the support flag share one process-wide state.
 */
#include "util/device/Haptics.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace util {
namespace {

class HeadlessHaptics final : public HapticsDevice {
public:
    void vibrate() override { say("vibrate"); }
    void playPreset(int32_t type) override { say(fmt::format("preset {}", type)); }
    void transient(float intensity, float sharpness) override {
        say(fmt::format("transient intensity {} sharpness {}", intensity, sharpness));
    }
    void continuous(float duration, float intensity, float sharpness) override {
        say(fmt::format("continuous {} s intensity {} sharpness {}", duration, intensity, sharpness));
    }
    void stopContinuous() override { say("stop continuous"); }
    void stopAll() override { say("stop all"); }

private:
    static void say(const std::string& what) { engine::Log::info("haptics: " + what); }
};

// The device is never null: it starts as the headless one and setDevice substitutes that for null,
// so the callers below use it unchecked.
struct State {
    std::shared_ptr<HapticsDevice> device = std::make_shared<HeadlessHaptics>();
    std::optional<bool> supported;
    bool enabled = true;
};

State& state() {
    static State value;
    return value;
}

// NaN counts as 0.
float unit(float v) { return !(v > 0.0f) ? 0.0f : std::min(v, 1.0f); }

}  // namespace

void Haptics::setEnabled(bool enabled) {
    state().enabled = enabled;
    // The stop is sent on every call with false, even when the switch was already off.
    if (!enabled) state().device->stopAll();
}

bool Haptics::enabled() { return state().enabled; }

void Haptics::vibrate() {
    if (enabled()) state().device->vibrate();
}

void Haptics::playPreset(int32_t type) {
    if (enabled()) state().device->playPreset(type);
}

void Haptics::transient(float intensity, float sharpness) {
    if (enabled()) state().device->transient(unit(intensity), unit(sharpness));
}

void Haptics::continuous(float duration, float intensity, float sharpness) {
    // The duration reaches the device unchanged; only the other two are limited, so an intensity
    // of 1.7 becomes 1 and -0.2 becomes 0.
    if (enabled()) state().device->continuous(duration, unit(intensity), unit(sharpness));
}

void Haptics::stopContinuous() { state().device->stopContinuous(); }

void Haptics::stopAll() { state().device->stopAll(); }

// Purely informative: the effect methods do not consult it, so a caller that cares has to ask.
bool Haptics::supported() { return state().supported.value_or(true); }

void Haptics::setSupported(std::optional<bool> supported) { state().supported = supported; }

void Haptics::setDevice(std::shared_ptr<HapticsDevice> device) {
    state().device = device ? std::move(device) : std::make_shared<HeadlessHaptics>();
}

void Haptics::reset() { state() = State{}; }

}  // namespace util
