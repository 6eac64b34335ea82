#pragma once
// The rig's brain, on the main camera's object: each late frame it brings every enabled
// virtual camera's pose up to date, picks the live one (highest priority, the latest
// enabled among equals) and puts the camera there, blending position and rotation from
// where the camera was over `blendTime` seconds when the live camera changes. No heap
// allocation in steady state.
#include <memory>

#include "engine/core/Component.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

enum class RigBlendStyle { Cut, Linear, EaseInOut };

class RigBrain : public Behaviour {
public:
    const char* typeName() const override { return "RigBrain"; }
    std::shared_ptr<Component> clone() const override;

    float blendTime = 2;
    RigBlendStyle blendStyle = RigBlendStyle::EaseInOut;
    bool ignoreTimeScale = false;

    // The live virtual camera, or null.
    std::shared_ptr<VirtualCamera> activeVirtualCamera() const;
    bool isBlending() const { return blending_; }
    // A timeline's shot: while this camera is active and enabled it is live whatever the
    // priorities; null hands the choice back to them.
    void setShot(const std::shared_ptr<VirtualCamera>& camera) { shot_ = camera; }

    // One late frame of the rig (the late update runs it).
    void manualUpdate();

protected:
    void lateUpdate() override { manualUpdate(); }

private:
    float weight(float elapsed) const;

    std::weak_ptr<VirtualCamera> live_;
    std::weak_ptr<VirtualCamera> shot_;
    VirtualCamera* livePointer_ = nullptr;
    CameraPose blendFrom_;
    float blendElapsed_ = 0;
    bool blending_ = false;
};

}  // namespace engine
