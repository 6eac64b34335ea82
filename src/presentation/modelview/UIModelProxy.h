#pragma once
// The scripts' entry to the UI model views (the forms with UI components and their peer
// tables are resolved by the bindings).
#include <memory>
#include <string>

#include "presentation/modelview/UIModelManager.h"

namespace presentation {

class UIModelProxy {
public:
    static std::shared_ptr<UIModel> show(const std::string& path, UIModel::Settings settings) {
        return UIModelManager::show(path, std::move(settings));
    }
    static void hide(const std::shared_ptr<UIModel>& uiModel, bool dispose) { UIModelManager::hide(uiModel, dispose); }
};

}  // namespace presentation
