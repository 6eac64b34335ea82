#pragma once
// One ad unit and its load state machine: timed retries after failed loads, a time-out for
// loads that never answer, and expiry of a loaded ad. Times are real seconds since start
// (engine::Time::realtimeSinceStartup), unaffected by the game's time scale.
#include <cstdint>
#include <string>

#include "platform/facade/PlatformTypes.h"

namespace platform {

class AdvItem {
public:
    static constexpr float AdvCD = 10;        // retry delay after a failed load
    static constexpr float ReLoadCD = 2940;   // lifetime of a loaded ad
    static constexpr float tryCountCD = 30;   // pause once the retry count is exhausted
    static constexpr float waitCD = 60;       // time a load may take to answer
    static constexpr int32_t maxTries = 3;

    AdvItem(std::string id, AdvType type) : advType(type), id(std::move(id)) {}
    virtual ~AdvItem() = default;

    virtual bool Ready() const { return loadingType == LoadingType::Loaded; }
    virtual bool NeedLoad() const { return loadingType == LoadingType::None; }
    virtual bool load();
    virtual void onClose(const std::string& adNetWrokName);

    void Update();
    void loaded(const std::string& adNetworkName);
    void loadFail();
    void showBegin(const std::string& adPlacement);
    void showFail();
    void onPaid(const std::string& adID, AdvType type, double revenue, const std::string& adNetworName);
    void SetTryNum(int32_t num) { tryCount = num; }

    AdvType advType;
    LoadingType loadingType = LoadingType::None;
    float tryCD = 0;
    int32_t tryCount = 0;
    float reload = 0;
    float tryResetCD = 0;
    float timeWait = 0;
    std::string id;
    std::string netWorkName;
    std::string gameAdPlacement;
    bool isClicked = false;

protected:
    static float now();
};

}  // namespace platform
