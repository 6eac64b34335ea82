#include "resource/loader/AddressTask.h"

#include "engine/log/Log.h"
#include "resource/handle/AutoRes.h"
#include "resource/loader/AddressableMgr.h"

namespace resource {

void AddressBaseTask::store(LoadArguments&& arguments) {
    resAddress_.assign(arguments.address);
    resLabel_ = std::move(arguments.label);
    m_callback = std::move(arguments.callback);
    m_action = std::move(arguments.action);
    m_action_params = std::move(arguments.action_params);
}

void AddressBaseTask::callCaller(const std::shared_ptr<AutoRes>& handle) {
    constexpr std::string_view kUnknownError = "unknown exception in a load's caller callback";
    if (m_callback) engine::Log::guarded([&] { m_callback(handle); }, kUnknownError);
    if (m_action) engine::Log::guarded([&] { m_action(handle, m_action_params); }, kUnknownError);
}

void AddressBaseTask::finish() {
    // The caller has what it needs: the task holds nothing of it (script values pinned by
    // the callback included) beyond this point.
    m_callback = nullptr;
    m_action = nullptr;
    m_action_params.reset();
    AddressableMgr::removeTask(this);
    AddressableMgr::loadNextAsset();
}

}  // namespace resource
