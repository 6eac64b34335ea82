/*
 * Declares the banner, interstitial and rewarded video items that take the place of the plain base
 * items when a mediation SDK is in use. They share ownership of one SDK object, so it lives at
 * least as long as any item that calls it.
 */
#pragma once
// The ad items bound to a mediation SDK: each forwards its loads and shows to the SDK.
#include <memory>

#include "platform/ads/AdMediation.h"
#include "platform/ads/AdvBaseBanner.h"
#include "platform/ads/AdvBaseInter.h"
#include "platform/ads/AdvBaseVideo.h"

namespace platform {

// The only item here with a native view to manage: load() creates it when needed, HideBanner()
// keeps it, and Destory() gives it up.
class MediationBanner : public AdvBaseBanner {
public:
    MediationBanner(std::string id, std::shared_ptr<AdMediation> sdk) : AdvBaseBanner(std::move(id)), sdk_(std::move(sdk)) {}

    bool load() override;
    bool show(float width, const std::string& adPlacement) override;
    bool HideBanner() override;
    bool Destory() override;

    void CreateBanner();
    int GetBottomPosY() const;
    float GetBannerUIHeight() const;
    bool created() const { return _create; }

private:
    std::shared_ptr<AdMediation> sdk_;
    // True from CreateBanner() until a successful Destory(); it keeps load() from creating a
    // second view for the same id.
    bool _create = false;
};

class MediationInterAd : public AdvBaseInter {
public:
    MediationInterAd(std::string id, std::shared_ptr<AdMediation> sdk) : AdvBaseInter(std::move(id)), sdk_(std::move(sdk)) {}
    bool load() override;
    bool show(const std::string& adPlacement) override;

private:
    std::shared_ptr<AdMediation> sdk_;
};

class MediationVideo : public AdvBaseVideo {
public:
    MediationVideo(std::string id, std::shared_ptr<AdMediation> sdk) : AdvBaseVideo(std::move(id)), sdk_(std::move(sdk)) {}
    bool load() override;
    bool show(const std::string& adPlacement) override;

private:
    std::shared_ptr<AdMediation> sdk_;
};

}  // namespace platform
