#pragma once
// Objects whose transparency the scripts drive by camera angle: plain records that the
// scripts read and interpret.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace environment {

enum class AlphaType : int32_t { HALF_LR = 0, ALPHA_LR = 1, HALF_UD = 2, ALPHA_UD = 3 };

class AlphaRange {
public:
    AlphaType alphaType = AlphaType::HALF_LR;
    float max = 0;
    float min = 0;
    uint32_t camera_id = 0;

    int32_t AlphaTypeValue() const { return static_cast<int32_t>(alphaType); }
};

class AlphaGO {
public:
    std::shared_ptr<engine::GameObject> go;
    std::vector<std::shared_ptr<AlphaRange>> range;
};

}  // namespace environment
