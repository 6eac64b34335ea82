#pragma once
// Gives shaders unscaled time every frame ("_UnScaledDeltaTime", "_UnScaledTime"), so that
// they animate also while game time is slowed or paused.
#include <memory>

#include "engine/core/Component.h"

namespace environment {

class ShaderUnScaleTime : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ShaderUnScaleTime";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override { return std::make_shared<ShaderUnScaleTime>(); }

protected:
    void update() override;
};

}  // namespace environment
