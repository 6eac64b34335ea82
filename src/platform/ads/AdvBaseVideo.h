#pragma once
// A rewarded-video unit. The time an ad was on screen is measured from its displayed event
// to its hidden event, on the real-time clock.
#include "platform/ads/AdvItem.h"

namespace platform {

struct AdEvent;

class AdvBaseVideo : public AdvItem {
public:
    explicit AdvBaseVideo(std::string id) : AdvItem(std::move(id), AdvType::Video) {}

    bool load() override;
    virtual bool show(const std::string& adPlacement);
    bool rewardSucc() const { return _rewardSucc; }

    // The mediation SDK's events for this unit, on the main thread.
    void handle(const AdEvent& event);

protected:
    bool _rewardSucc = false;
    double displayedAt_ = -1;  // the analytics timer of the current show
};

}  // namespace platform
