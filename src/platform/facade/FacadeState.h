#pragma once
// Internal to the platform services: the facade's part of the state.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/ads/AdvSdk.h"
#include "platform/facade/PlatformTypes.h"
#include "platform/services/AppServicesSdk.h"
#include "platform/services/PlayGameServices.h"

namespace platform {

struct FacadeState {
    bool inited = false;
    bool onLog = true;
    std::shared_ptr<PlayGameServices> games;
    std::shared_ptr<AppServicesSdk> services;
    std::shared_ptr<AdvSdk> adv;
    std::shared_ptr<ScriptPeer> peerTable;
    std::map<std::string, ScriptCallback> callbacks;  // filled on first use, kept
    std::set<std::string> missingReported;            // callbacks found missing, logged once
    std::function<bool()> isRelease;

    bool abEnable = true;
    std::shared_ptr<ScriptPeer> gameTable;

    static FacadeState& current();
};

}  // namespace platform
