/*
 * Connects the ad items to the mediation SDK. Each operation asks the base class first and reaches
 * the SDK only if that returns true, so a refused call has no effect outside the item. Banners
 * also need a native view, which is created on the first load and placed either by a named
 * position or by a computed height above the bottom edge.
 */
#include "platform/ads/MediationItems.h"

#include "engine/app/Application.h"
#include "platform/ads/AdSettings.h"
#include "platform/facade/PhoneData.h"
#include "platform/facade/VelaSdkInterface.h"

namespace platform {

namespace {
// Converts the screen width from pixels to density-independent units before asking for the height:
// 1080 pixels at density 3 ask for width 360. A density of zero or less counts as 1 to avoid
// dividing by it.
float adaptiveHeight(const AdMediation& sdk) {
    const float density = sdk.screenDensity();
    return sdk.adaptiveBannerHeight(static_cast<float>(engine::Screen::width()) / (density > 0 ? density : 1));
}
}  // namespace

bool MediationBanner::load() {
    if (!AdvItem::load()) return false;
    // The view has to exist before the SDK loads into it. Later loads reuse it until Destory()
    // clears the flag.
    if (!_create) CreateBanner();
    sdk_->loadBanner(id);
    return true;
}

void MediationBanner::CreateBanner() {
    _create = true;
    if (_position != AdvBannerPosition::None) {
        sdk_->createBanner(id, static_cast<int32_t>(_position));
        return;
    }
    // Without a named position the banner sits at x = 0 and a computed y, with the SDK's adaptive
    // sizing switched off.
    sdk_->createBannerAt(id, 0, static_cast<float>(GetBottomPosY()));
    sdk_->setBannerExtraParameter(id, "adaptive_banner", "false");
}

// Top edge, in density-independent units, of a banner resting on the bottom inset. With height
// 2400, no inset, notch 90, density 3 and banner height 50: 2310 / 3 - 50 + 0.5 = 720.5, cut to
// 720. The added half makes the cast round to nearest for positive values.
int MediationBanner::GetBottomPosY() const {
    const int height = engine::Screen::height();
    // The notch is subtracted only when the reported real height equals the engine's screen
    // height.
    const int notch = VelaSdkInterface::getScreenRealHeight() == height ? VelaSdkInterface::liuHai() : 0;
    const float density = sdk_->screenDensity() > 0 ? sdk_->screenDensity() : 1;
    const float y = static_cast<float>(height - PhoneData::safeAreaBottomInset() - notch) / density -
                    adaptiveHeight(*sdk_) + 0.5f;
    return static_cast<int>(y);
}

// Goes from density-independent units to pixels, then to UI units: height 50 at density 3 and
// scale 1.5 gives 100.
float MediationBanner::GetBannerUIHeight() const {
    const float scale = PhoneData::uiContentScaleFactor() > 0 ? PhoneData::uiContentScaleFactor() : 1;
    return sdk_->screenDensity() * adaptiveHeight(*sdk_) / scale;
}

bool MediationBanner::show(float width, const std::string& adPlacement) {
    if (!AdvBaseBanner::show(width, adPlacement)) return false;
    sdk_->showBanner(id);
    sdk_->setBannerWidth(id, width);
    return true;
}

bool MediationBanner::HideBanner() {
    if (!AdvBaseBanner::HideBanner()) return false;
    sdk_->hideBanner(id);
    return true;
}

bool MediationBanner::Destory() {
    if (!AdvBaseBanner::Destory()) return false;
    sdk_->destroyBanner(id);
    _create = false;  // the next load makes the view again
    return true;
}

bool MediationInterAd::load() {
    if (!AdvBaseInter::load()) return false;
    sdk_->loadInterstitial(id);
    return true;
}

bool MediationInterAd::show(const std::string& adPlacement) {
    if (!AdvBaseInter::show(adPlacement)) return false;
    sdk_->showInterstitial(id);
    return true;
}

bool MediationVideo::load() {
    if (!AdvBaseVideo::load()) return false;
    sdk_->loadRewardedAd(id);
    const auto& settings = AdSettings::current();
    // Reported only for a load the base class accepted, so refused loads are not counted as
    // requests.
    VelaSdkInterface::OnRequestAd(AdvType::Video, 2, settings.requestPlacement, settings.mediationId);
    return true;
}

bool MediationVideo::show(const std::string& adPlacement) {
    if (!AdvBaseVideo::show(adPlacement)) return false;
    sdk_->showRewardedAd(id);
    return true;
}

}  // namespace platform
