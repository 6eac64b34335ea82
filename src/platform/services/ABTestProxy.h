#pragma once
// The player's A/B test group: fixed the first time it is known (a stored preference, or the
// analytics variant id after a remote-configuration update), kept across runs, and told to
// the scripts' game table ("OnABTest") on every start through the main-thread dispatcher.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/facade/PlatformTypes.h"

namespace platform {

class ABTestProxy {
public:
    static constexpr const char* _ab_key = "gift_inter";
    static bool& enable();

    static void init();
    static void MyOnRemoteConfigsUpdateFunction();
    static void SetABTestValue(const std::string& key, int32_t value, bool save);

    // The scripts' game table, handed over with LuaPeer.SetLuaPeer.
    static void setGameTable(std::shared_ptr<ScriptPeer> gameTable);
};

}  // namespace platform
