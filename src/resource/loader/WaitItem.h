/*
 * Keeps one load's arguments by value, so that the load can start after the call that asked for it
 * has returned.
 */
#pragma once
// A load waiting for a free task slot (see AddressableMgr::loadNextAsset).
#include "resource/loader/AddressTask.h"

namespace resource {

struct WaitItem {
    // The address comes before the label here but after it among the members; both are strings, so
    // swapped arguments would compile unnoticed.
    WaitItem(std::string address, std::string label, int32_t mode, LoadCallback callback,
             std::shared_ptr<engine::Transform> trans, AddressAction action, std::any action_params)
        : m_label(std::move(label)),
          m_address(std::move(address)),
          m_mode(mode),
          m_callback(std::move(callback)),
          m_trans(std::move(trans)),
          m_action(std::move(action)),
          m_action_params(std::move(action_params)) {}

    std::string m_label;
    std::string m_address;
    int32_t m_mode;
    LoadCallback m_callback;
    std::shared_ptr<engine::Transform> m_trans;
    AddressAction m_action;
    std::any m_action_params;
};

}  // namespace resource
