#include "resource/loader/AddressTask.h"

#include "engine/log/Log.h"
#include "resource/handle/AutoRes.h"
#include "resource/loader/AddressableMgr.h"
#include "bridge/Bridge.h"

namespace resource {

void AddressBaseTask::store(LoadArguments&& arguments) {
    resAddress_.assign(arguments.address);
    resLabel_ = std::move(arguments.label);
    m_func = std::move(arguments.func);
    m_table = std::move(arguments.table);
    m_data = std::move(arguments.data);
    m_action = std::move(arguments.action);
    m_action_params = std::move(arguments.action_params);
}

void AddressBaseTask::callCaller(const std::shared_ptr<AutoRes>& handle) {
    constexpr std::string_view kUnknownError = "unknown exception in a load's caller callback";
    if (!m_func.isNil()) {
        engine::Log::guarded([&] {
            if (!m_table.isNil()) m_func.call(m_table, handle, m_data);
            else m_func.call(handle, m_data);
        }, kUnknownError);
    }
    if (m_action) engine::Log::guarded([&] { m_action(handle, m_action_params); }, kUnknownError);
}

void AddressBaseTask::finish() {
    // The caller has what it needs: the task pins no Lua values beyond this point.
    m_func = {};
    m_table = {};
    m_data = {};
    m_action = nullptr;
    m_action_params.reset();
    AddressableMgr::removeTask(this);
    AddressableMgr::loadNextAsset();
}

}  // namespace resource
