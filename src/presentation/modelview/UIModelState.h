#pragma once
// Internal to the UI model views: their shared state, a part of presentation::ModelViewRuntime.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "presentation/modelview/UIModel.h"

namespace presentation {

struct UIModelState {
    std::map<std::string, std::vector<std::shared_ptr<UIModel>>> _uiModelPool;
    int32_t _modelID = 0;
    std::shared_ptr<engine::GameObject> modelObjects;
    std::optional<BoneFunctions> boneFunctions;  // none until fetched with both present
    size_t renderTexturesCreated = 0;
    size_t imagesCreated = 0;

    static UIModelState& current();
};

}  // namespace presentation
