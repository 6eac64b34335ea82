/*
 * Hands out views by address: show() reuses a waiting view or creates one and requests its model,
 * and hide() puts it back in the pool or disposes it. A view is in the pool only while hidden, and
 * its modelRes is the pool key, so both paths must use the same address. The pool and the id
 * counter live in the owned UIModelState, which the views reach through current().
 */
#include "presentation/modelview/UIModelManager.h"

#include <algorithm>

#include "presentation/modelview/ModelViewCommon.h"
#include "presentation/modelview/ModelViewParts.h"
#include "presentation/modelview/UIModelState.h"
#include "resource/loader/AddressableMgr.h"

namespace presentation {
namespace {

constinit engine::Owned<UIModelState> owned{"the UI model views", "presentation::ModelViewRuntime"};

// The zero vector within the engine's vector equality counts as no scale.
glm::vec3 scaleOrOne(const glm::vec3& scale) {
    // The test is on the squared length: (0, 0, 0) becomes (1, 1, 1), while (0, 1, 1) gives 2 and
    // is kept, zero component included.
    return glm::dot(scale, scale) < 9.9999994e-11f ? glm::vec3(1.0f) : scale;
}

}  // namespace

UIModelState& UIModelState::current() { return owned.current(); }
engine::OwnedPart parts::uiModels() { return owned.create(); }

int32_t UIModelManager::nextId() { return ++owned.current()._modelID; }

std::shared_ptr<UIModel> UIModelManager::show(const std::string& path, UIModel::Settings settings) {
    settings.model.scale = scaleOrOne(settings.model.scale);
    settings.camera.scale = scaleOrOne(settings.camera.scale);
    std::string address = uiVariantAddress(path);
    auto& pool = owned.current()._uiModelPool;
    auto list = pool.find(address);
    // A pooled view the scripts disposed themselves has nothing left to show.
    if (list != pool.end()) std::erase_if(list->second, [](const auto& view) { return view->isDisposed(); });
    if (list != pool.end() && !list->second.empty()) {
        // Takes the view that has waited longest, as hide() appends at the back. It leaves the
        // list before init(), since hide() ignores a view it still finds there.
        auto view = list->second.front();
        list->second.erase(list->second.begin());
        view->init(std::move(settings));
        return view;
    }
    if (list == pool.end()) pool.emplace(address, std::vector<std::shared_ptr<UIModel>>{});
    auto view = UIModel::create(nextId(), address, std::move(settings));
    // The request does not keep the view alive; if the view is gone when the load ends, the handle
    // is disposed.
    std::weak_ptr<UIModel> weak = view;
    resource::AddressableMgr::loadAsset(
        {.address = address, .action = [weak](const std::shared_ptr<resource::AutoRes>& handle, const std::any&) {
             if (auto target = weak.lock())
                 modelLoaded(handle, target);
             else if (handle)
                 handle->Dispose();
         }});
    return view;
}

void UIModelManager::modelLoaded(const std::shared_ptr<resource::AutoRes>& autoRes,
                                 const std::shared_ptr<UIModel>& view) {
    view->initRes(autoRes);
}

void UIModelManager::hide(const std::shared_ptr<UIModel>& uiModel, bool) {
    if (!uiModel || uiModel->isDisposed()) return;
    auto& list = owned.current()._uiModelPool[uiModel->modelRes];
    if (std::find(list.begin(), list.end(), uiModel) != list.end()) return;  // pooled already
    // With 9 views waiting this one becomes the tenth; with 10 it is disposed.
    if (list.size() < kPooledPerAddress) {
        list.push_back(uiModel);
        uiModel->hide(false);
    } else {
        uiModel->hide(true);
    }
}

// Uses find() so that asking adds no empty list. Views disposed while pooled are counted until the
// next show() for that address drops them.
size_t UIModelManager::pooledCount(const std::string& uiAddress) {
    auto& pool = owned.current()._uiModelPool;
    auto list = pool.find(uiAddress);
    return list == pool.end() ? 0 : list->second.size();
}

}  // namespace presentation
