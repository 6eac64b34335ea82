#pragma once
// The scripts' single entry to the platform services: sign-in and cloud save, ads, analytics
// (release builds only), remote configuration, the screen notch and a text cipher. It calls
// back into the scripts through named functions of the table they register with SetLuaTab.
// Its log lines carry the "[VELASDK]:" prefix. State: platform::PlatformRuntime.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdvSdk.h"
#include "platform/facade/Analytics.h"
#include "platform/facade/PlatformTypes.h"

namespace platform {

class AppServicesSdk;
class PlayGameServices;

class VelaSdkInterface {
public:
    // Start-up and sign-in.
    static void SetLuaTab(std::shared_ptr<ScriptPeer> luaTable);
    static void init();
    static void login(bool init);
    static void login();
    static void login(std::function<void()> loginSuccAction,
                      std::function<void(const std::optional<std::string>&)> loadSuccAction);
    static bool OnLoginSuccess(PLAT plat, const std::string& platAccount, const std::string& nickName);
    static void SaveGame(const std::string& data);
    static void Update();
    static void Log(const std::string& str);
    static bool& onLog();

    // Advertising.
    static void initAdv(const std::vector<AdvSdk::BannerUnit>& banners, const std::vector<std::string>& videos,
                        const std::vector<std::string>& inters);
    static void SetAdvEnable(bool setBanner, bool setVideo, bool setInter);
    static void PlayVideo(AdvType adtype, const std::string& adPlacement, int banneridx, float width);
    static void HideAdv(AdvType adtype, int banneridx);
    static void LoadVideo(AdvType adtype);
    static bool GetVideoCanPlay(AdvType adtype);
    static void SetAdCD() {}

    // Ad events: analytics first (release builds), then the script callback of the same name.
    static void PlayAdBegin(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                            const std::string& adNetworkName);
    static void PlayAdBack(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                           const std::string& adNetworkName, bool result, int64_t elapsedTime);
    static void OnRequestAd(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                            const std::string& adNetworkName);
    static void LoadAdSuccess(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                              const std::string& adNetworkName);
    static void LoadBannerAdSuccess(const std::string& adPlacement, const std::string& adNetworkName,
                                    float bannerHeight);
    static void OnAdClicked(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                            const std::string& adNetworkName);
    static void OnAdError(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                          const std::string& adNetworkName, int32_t noAdReason, const std::string& message,
                          const std::string& oriCode);

    // Analytics: nothing outside release builds.
    static void GA_Design(const std::string& eventName, std::optional<float> eventValue,
                          const std::optional<Fields>& customFields, bool mergeFields);
    static void GA_Resource(int32_t flowType, const std::string& currency, float amount, const std::string& itemType,
                            const std::string& itemId);
    static void GA_Buy(double value, const std::string& itemType, const std::string& itemId, const std::string& cartType,
                       const std::string& receipt, const std::string& signature);
    static void GA_Error(int32_t severity, const std::string& message);
    static void GA_call_lua(const OpaqueValue& button);
    // Attribution: ad revenue (every build).
    static void reportAdRevenue(const AdRevenue& revenue);
    // The analytics service's subscription to the mediation SDK's impression revenue.
    static void reportImpression(const AdRevenue& revenue);

    // Other services.
    static std::optional<std::string> RemoteConfigGetValue(const std::string& key);
    static int liuHai();
    static int getScreenRealHeight();
    static std::optional<std::string> AesEncryptor_Base64(const std::string& encryptStr, const std::string& key,
                                                          const std::string& iv);
    static std::optional<std::string> AesDecryptor_Base64(const std::string& decryptStr, const std::string& key,
                                                          const std::string& iv);

    // What the host and tests reach.
    static std::shared_ptr<AdvSdk> adv();
    static std::shared_ptr<PlayGameServices> games();
    static std::shared_ptr<AppServicesSdk> services();
    static bool inited();
    // Whether a platform::PlatformRuntime holds the services' state.
    static bool available();
    // Whether this is a release build (the launcher parameters' flag); false until set.
    static void setReleaseCheck(std::function<bool()> isRelease);
    static bool isRelease();

private:
    static void callScript(const std::string& name, const ServiceArgs& args);
    static void reportAd(int32_t action, int32_t gaAdType, const std::string& network, const std::string& placement,
                         std::optional<int64_t> duration = std::nullopt, std::optional<int32_t> noAdReason = std::nullopt);
};

}  // namespace platform
