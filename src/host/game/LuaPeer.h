#pragma once
// The scripts hand their game table to the host here. Other services that need the table
// (the platform services facade, the A/B test report) listen, in registration order.
#include <functional>

#include "bridge/Bridge.h"

namespace host {

class LuaPeer {
public:
    using Listener = std::function<void(const bridge::LuaTable& peerTable)>;

    // Stores the table in GameScene, then tells every listener.
    static void SetLuaPeer(const bridge::LuaTable& peerTable);
    static void addListener(Listener listener);
    static void clearListeners();
};

}  // namespace host
