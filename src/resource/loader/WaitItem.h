#pragma once
// A load waiting for a free task slot (see AddressableMgr::loadNextAsset).
#include "resource/loader/AddressTask.h"

namespace resource {

struct WaitItem {
    WaitItem(std::string address, std::string label, int32_t mode, bridge::LuaValue data, bridge::LuaTable table,
             bridge::LuaFunction func, std::shared_ptr<engine::Transform> trans, AddressAction action,
             std::any action_params)
        : m_label(std::move(label)),
          m_address(std::move(address)),
          m_mode(mode),
          m_data(std::move(data)),
          m_table(std::move(table)),
          m_func(std::move(func)),
          m_trans(std::move(trans)),
          m_action(std::move(action)),
          m_action_params(std::move(action_params)) {}

    std::string m_label;
    std::string m_address;
    int32_t m_mode;
    bridge::LuaValue m_data;
    bridge::LuaTable m_table;
    bridge::LuaFunction m_func;
    std::shared_ptr<engine::Transform> m_trans;
    AddressAction m_action;
    std::any m_action_params;
};

}  // namespace resource
