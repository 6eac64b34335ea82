#pragma once
// The ad manager bound to a mediation SDK: sets it up, and turns each of its events into
// an action on the manager's queue, handled on the main thread by the unit it names.
#include <memory>

#include "platform/ads/AdMediation.h"
#include "platform/ads/AdvSdk.h"

namespace platform {

class MediationSdk : public AdvSdk, public std::enable_shared_from_this<MediationSdk> {
public:
    explicit MediationSdk(std::shared_ptr<AdMediation> sdk) : sdk_(std::move(sdk)) {}

    void init(const std::vector<BannerUnit>& banners, const std::vector<std::string>& videos,
              const std::vector<std::string>& inters) override;
    void OnSdkInited() override;
    std::shared_ptr<AdvItem> CreateAdvItem(const std::string& id, AdvType advType) override;

    const std::shared_ptr<AdMediation>& sdk() const { return sdk_; }

private:
    void handle(const AdEvent& event);

    std::shared_ptr<AdMediation> sdk_;
};

}  // namespace platform
