/*
 * Loads a scene additively and makes it known under its address before the caller hears of it. The
 * request's completion, or its absence, leads to onCompleted(), which finishes the task on success
 * and failure alike.
 */
#include "content/asset/Asset.h"
#include "engine/log/Log.h"
#include "host/scene/SceneManager.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressTasks.h"
#include "resource/loader/AddressableMgr.h"

namespace resource {

std::optional<std::string> AddressSceneTask::load(LoadArguments&& arguments) {
    store(std::move(arguments));
    std::shared_ptr<content::Request> request = content::Asset::loadSceneAsync(resAddress(), true);
    if (!request) {
        onCompleted(nullptr);
        return std::nullopt;
    }
    auto self = std::static_pointer_cast<AddressSceneTask>(shared_from_this());
    request->completeAction.push_back([self](content::Request& r) { self->onCompleted(r.shared_from_this()); });
    return std::nullopt;
}

void AddressSceneTask::onCompleted(const std::shared_ptr<content::Request>& request) {
    if (request && request->result() == content::Request::EResult::Success) {
        engine::Scene scene = request->resultObj().scene();
        // Recorded before the callback runs, so a caller that unloads the scene from inside it
        // finds the address in the scene list.
        AddressableMgr::recordScene(resAddress(), scene);
        host::SceneManager::addScene(resAddress(), scene);
        auto handle = ResourcesManager::createAutoAsset(request);
        callCaller(handle);
        // Let go before the collection, so this local reference does not outlast the caller's.
        handle.reset();
        AddressableMgr::collectUnreferenced();
    } else {
        engine::Log::error("场景加载失败 ");
    }
    finish();
}

}  // namespace resource
