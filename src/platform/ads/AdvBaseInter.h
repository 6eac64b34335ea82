#pragma once
// An interstitial unit.
#include "platform/ads/AdvItem.h"

namespace platform {

struct AdEvent;

class AdvBaseInter : public AdvItem {
public:
    explicit AdvBaseInter(std::string id) : AdvItem(std::move(id), AdvType::Inter) {}

    bool load() override;
    virtual bool show(const std::string& adPlacement);
    bool isPlaying() const { return _isPlaying; }

    // The mediation SDK's events for this unit, on the main thread.
    void handle(const AdEvent& event);

protected:
    bool _isPlaying = false;
};

}  // namespace platform
