#pragma once
// A level's water surface, with the plainer object that stands in for it on devices of low
// performance (SceneRoot::ChangeDayNight switches to it).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace environment {

class Water : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Water";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override;

    std::shared_ptr<engine::GameObject> simpleWater;
    std::string simpleWaterPath;  // authored, from this object

    // The renderer off, this component off, the simple water on.
    void fallBackToSimple();

protected:
    void awake() override;
};

}  // namespace environment
