#pragma once
// Labels a character object with its game id and AI configuration name, for the AI log.
#include <string>

#include "engine/core/Component.h"

namespace presentation {

class GidAndAiComponent final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GidAndAiComponent";
    const char* typeName() const override { return kTypeName; }

    int32_t gid = 0;
    std::string aiCfg;

    void SetGidAndAi(int32_t _gid, std::string _aiCfg) {
        gid = _gid;
        aiCfg = std::move(_aiCfg);
    }
    std::shared_ptr<engine::Component> clone() const override {
        auto copy = std::make_shared<GidAndAiComponent>();
        copy->gid = gid;
        copy->aiCfg = aiCfg;
        return copy;
    }
};

}  // namespace presentation
