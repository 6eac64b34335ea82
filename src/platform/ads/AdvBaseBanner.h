/*
 * Adds to AdvItem's load state what a banner needs: a wish to be shown, a shown flag and a
 * position. show and HideBanner change the flags, while the On... methods take in the ad's events.
 */
#pragma once
// A banner unit: shown when the scripts want it and it is ready, hidden on request.
#include "platform/ads/AdvItem.h"

namespace platform {

class AdvBaseBanner : public AdvItem {
public:
    explicit AdvBaseBanner(std::string id) : AdvItem(std::move(id), AdvType::Banner) {}

    // The base version ignores the width; only an override can make use of it.
    virtual bool show(float width, const std::string& adPlacement);
    virtual bool HideBanner();
    virtual bool Destory();

    bool GetIsShow() const { return _isShow; }
    bool GetCanShow() const { return _canShow; }
    void SetPosition(AdvBannerPosition position) { _position = position; }
    AdvBannerPosition position() const { return _position; }

    void OnBannerLoaded(const std::string& adPlacement, const std::string& adNetworkName, float bannerHeight);
    // Only sets the retry timing; unlike the other two formats, no error report is sent from here.
    void OnBannerLoadFailed() { loadFail(); }
    void OnAdRevenuePaidEvent(double revenue, const std::string& adNetworkName);
    void OnBannerAdClickedEvent(const std::string&) { isClicked = true; }

protected:
    bool _canShow = false;
    bool _isShow = false;
    AdvBannerPosition _position = AdvBannerPosition::None;
};

}  // namespace platform
