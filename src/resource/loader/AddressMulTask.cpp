/*
 * Loads everything under a label through one asynchronous request and answers with one handle for
 * the whole group. load() stores the arguments first, because the completion step reads the label
 * and the callbacks back from the task. A missing request goes through that same step at once, as
 * a failure.
 */
#include <fmt/format.h>

#include "content/asset/Asset.h"
#include "engine/log/Log.h"
#include "resource/handle/ResourcesManager.h"
#include "resource/loader/AddressTasks.h"
#include "resource/loader/AddressableMgr.h"
#include "resource/shader/Shaders.h"

namespace resource {
namespace {

constexpr std::string_view kShaderLabel = "shader";

}  // namespace

std::optional<std::string> AddressMulTask::load(LoadArguments&& arguments) {
    store(std::move(arguments));
    std::shared_ptr<content::Request> request = content::Asset::loadAssetsAsync(resLabel());
    if (!request) {
        onCompleted(nullptr);
        return std::nullopt;
    }
    // The callback owns the task, so it outlives its removal from the task list while
    // onCompleted() is still running.
    auto self = std::static_pointer_cast<AddressMulTask>(shared_from_this());
    request->completeAction.push_back([self](content::Request& r) { self->onCompleted(r.shared_from_this()); });
    return std::nullopt;
}

void AddressMulTask::onCompleted(const std::shared_ptr<content::Request>& request) {
    using EResult = content::Request::EResult;
    EResult result = request ? request->result() : EResult::Failed;
    bool shaderLabel = resLabel() == kShaderLabel;
    std::shared_ptr<AutoRes> handle;
    if (result == EResult::Failed) {
        engine::Log::error("加载失败 ====== resAddress,resLabel = " + resAddress() + "," + resLabel());
    } else if (result == EResult::Success) {
        // The shader label is kept for the whole run: no handle could ever release it.
        if (shaderLabel) cacheShaders(*request);
        else handle = ResourcesManager::createAutoAsset(request);
    }
    // Set after a failed shader load too, and before the caller is called, so a callback that
    // reads isInitShader() sees true whatever the result.
    if (shaderLabel) AddressableMgr::setInitShader(true);
    callCaller(handle);
    handle.reset();
    finish();
}

void AddressMulTask::cacheShaders(content::Request& request) {
    std::vector<std::shared_ptr<engine::DataAsset>> shaders;
    std::shared_ptr<engine::DataAsset> variants;
    auto result = request.resultObj();
    if (const auto* objects = result.objects()) {
        for (const auto& object : *objects) {
            // The static casts rest on these two tests. With several variant collections in the
            // label, the last one found is warmed up.
            if (Shaders::isShader(object.get())) shaders.push_back(std::static_pointer_cast<engine::DataAsset>(object));
            else if (Shaders::isVariantCollection(object.get()))
                variants = std::static_pointer_cast<engine::DataAsset>(object);
        }
    }
    Shaders::Cache(shaders);
    engine::Log::info(fmt::format("WarmupAllShaders,{}", shaders.size()));
    if (variants) Shaders::WarmUp(variants);
}

}  // namespace resource
