/*
 * Keeps the banner's show and hide rules on two flags: _canShow records the wish, _isShow that a
 * show went through. Loads and revenue go through AdvItem and on to VelaSdkInterface.
 */
#include "platform/ads/AdvBaseBanner.h"

#include "platform/facade/VelaSdkInterface.h"

namespace platform {

bool AdvBaseBanner::show(float, const std::string& adPlacement) {
    gameAdPlacement = adPlacement;
    // Set before the readiness test, so a show refused with false still leaves the wish standing.
    _canShow = true;
    if (!Ready()) return false;
    _isShow = true;
    isClicked = false;
    return true;
}

bool AdvBaseBanner::HideBanner() {
    _canShow = false;
    if (!_isShow) return false;
    _isShow = false;
    return true;
}

// The qualified call bypasses any override of HideBanner in a derived class.
bool AdvBaseBanner::Destory() { return AdvBaseBanner::HideBanner(); }

void AdvBaseBanner::OnBannerLoaded(const std::string& adPlacement, const std::string& adNetworkName,
                                   float bannerHeight) {
    loaded(adNetworkName);
    VelaSdkInterface::LoadBannerAdSuccess(adPlacement, adNetworkName, bannerHeight);
}

void AdvBaseBanner::OnAdRevenuePaidEvent(double revenue, const std::string& adNetworkName) {
    onPaid(id, advType, revenue, adNetworkName);
}

}  // namespace platform
