/*
 * Loads or instantiates one address, either within the call (loadNow) or through a request that
 * completes later (load). Both begin with take(), which picks the form by the address, and both
 * end in onCompleted(), which makes the handle, calls the caller and hands the task back to the
 * loader.
 */
#include "content/asset/Asset.h"
#include "engine/log/Log.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressTasks.h"
#include "resource/loader/LoadTypes.h"

namespace resource {

bool AddressSingleTask::take(LoadArguments&& arguments, std::shared_ptr<engine::Transform>& trans) {
    // The transform goes out to the calling method, as the task has no field for it.
    trans = std::move(arguments.trans);
    store(std::move(arguments));
    // Reads the address that store() has just copied, so it has to follow it.
    return LoadTypes::isLoadOnly(resAddress());
}

void AddressSingleTask::loadNow(LoadArguments&& arguments) {
    std::shared_ptr<engine::Transform> trans;
    bool plainAsset = take(std::move(arguments), trans);
    std::shared_ptr<content::Request> request;
    if (plainAsset) request = content::Asset::loadAsset(resAddress());
    else request = content::Asset::instantiate(resAddress(), std::move(trans), false);
    onCompleted(request, plainAsset);
}

std::optional<std::string> AddressSingleTask::load(LoadArguments&& arguments) {
    std::shared_ptr<engine::Transform> trans;
    bool plainAsset = take(std::move(arguments), trans);
    std::shared_ptr<content::Request> request;
    if (plainAsset) request = content::Asset::loadAssetAsync(resAddress());
    else request = content::Asset::instantiateAsync(resAddress(), std::move(trans), false);
    if (!request) {
        onCompleted(nullptr, plainAsset);
        return std::nullopt;
    }
    // The loader's task list owns the task until this step has run, so the callback needs
    // no reference of its own; a plain pointer and flag also keep the callback small enough
    // to live inside the std::function, without an allocation per load.
    request->completeAction.push_back([task = this, plainAsset](content::Request& r) {
        task->onCompleted(r.shared_from_this(), plainAsset);
    });
    return std::nullopt;
}

void AddressSingleTask::onCompleted(const std::shared_ptr<content::Request>& request, bool plainAsset) {
    using EResult = content::Request::EResult;
    // A result other than the two tested below gives neither a handle nor a log line, but the
    // caller is still called.
    EResult result = request ? request->result() : EResult::Failed;
    std::shared_ptr<AutoRes> handle;
    if (result == EResult::Failed) {
        engine::Log::error(std::string(plainAsset ? "加载失败 ==OnCompleted1==== resAddress,resLabel = "
                                                  : "加载失败 ==OnCompleted==== resAddress,resLabel = ") +
                           resAddress() + "," + resLabel());
    } else if (result == EResult::Success) {
        handle = ResourcesManager::createAutoAsset(request);
    }
    callCaller(handle);
    // If the caller kept no copy, the handle ends here and marks its sign, which puts the request
    // up for release in a later frame.
    handle.reset();
    // Has to stay last: from here on the task may sit among the idle ones, ready for another
    // load's arguments.
    finish();
}

}  // namespace resource
