#pragma once
// A component that content places in scenes: when it starts it sets the engine's target
// frame rate (and switches the engine log on or off); outside release builds it measures
// the frames per second once a second of real time and shows "FPS:<n>" in the bottom left
// corner in the immediate-mode UI pass. The counters are shared by every instance (kept by
// host::DisplayRuntime).
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"

namespace host {

class FrameRate : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "FrameRate";
    const char* typeName() const override { return kTypeName; }

    int32_t Fram = 60;      // target frame rate
    bool enableLog = true;  // whether the engine log is on

    static int32_t& _fps();
    static float& _lastShowFPSTime();
    static int32_t& _frameNumber();

    // Release builds (UtilProxy.isRelease(): the launcher parameters' aab flag) show nothing.
    static bool isRelease();

    // Templates that carry one give each instance a copy of the authored fields.
    std::shared_ptr<engine::Component> clone() const override;

protected:
    void onEnable() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onGUI();

private:
    int guiPass_ = 0;
};

}  // namespace host
