#pragma once
#include <memory>

#include "engine/core/Component.h"

namespace environment {

// Combines its object's subtree into static batches when the object is enabled.
class StaticBatch : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "StaticBatch";
    const char* typeName() const override { return kTypeName; }
    std::shared_ptr<engine::Component> clone() const override { return std::make_shared<StaticBatch>(); }

protected:
    void onEnable() override;
};

}  // namespace environment
