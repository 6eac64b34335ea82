#pragma once
// Haptic feedback of the device, behind a seam: the device's own engine plays the effects;
// the headless one (the default) says on the information log what it would play. Whether
// the device has haptics at all is a device fact. Static; main thread only.
#include <cstdint>
#include <memory>
#include <optional>

namespace util {

class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;
    virtual void vibrate() = 0;
    virtual void playPreset(int32_t type) = 0;
    virtual void transient(float intensity, float sharpness) = 0;
    virtual void continuous(float duration, float intensity, float sharpness) = 0;
    virtual void stopContinuous() = 0;
    virtual void stopAll() = 0;
};

class Haptics {
public:
    // The scripts' switch; off also stops everything playing. Effects while off do nothing.
    static void setEnabled(bool enabled);
    static bool enabled();

    static void vibrate();
    static void playPreset(int32_t type);
    // Intensity and sharpness are clamped to [0, 1].
    static void transient(float intensity, float sharpness);
    static void continuous(float duration, float intensity, float sharpness);
    static void stopContinuous();
    static void stopAll();

    // Whether the device supports haptics (default: yes); fixed by hand for tests.
    static bool supported();
    static void setSupported(std::optional<bool> supported);
    // Null puts the headless device back.
    static void setDevice(std::shared_ptr<HapticsDevice> device);
    static void reset();
};

}  // namespace util
