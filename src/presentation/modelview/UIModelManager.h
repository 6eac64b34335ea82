#pragma once
// Makes UI model views and keeps up to ten hidden views per model address, so that
// reopening a screen reuses the loaded model, the template and the render texture. A
// single-instance service; its state is a part of presentation::ModelViewRuntime.
#include <cstdint>
#include <memory>
#include <string>

#include "presentation/modelview/UIModel.h"

namespace presentation {

class UIModelManager {
public:
    static constexpr size_t kPooledPerAddress = 10;

    // A pooled view of the model's UI variant address, given the new values, or a new view
    // whose model is requested (returned at once).
    static std::shared_ptr<UIModel> show(const std::string& path, UIModel::Settings settings);
    static void modelLoaded(const std::shared_ptr<resource::AutoRes>& autoRes, const std::shared_ptr<UIModel>& view);
    // Pools the view (hidden) while its address has fewer than ten waiting, else disposes it;
    // `dispose` is not consulted.
    static void hide(const std::shared_ptr<UIModel>& uiModel, bool dispose);
    static int32_t nextId();

    static size_t pooledCount(const std::string& uiAddress);
};

}  // namespace presentation
