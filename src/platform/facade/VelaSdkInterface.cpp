/*
 * Connects the scripts with the ad, sign-in, remote configuration and analytics services.
 * SetLuaTab() hands over the scripts' table, and init() builds a service for each back-end that is
 * present; a missing one stays null, and the operations that need it do nothing. Requests go down
 * to these services, while ad events come back up through methods that report to analytics where
 * due and then call the scripts' function by its name. All of them share one FacadeState, which
 * must exist before any call except available().
 */
#include "platform/facade/VelaSdkInterface.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/log/Log.h"
#include "platform/PlatformParts.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/MediationSdk.h"
#include "platform/facade/FacadeState.h"
#include "platform/facade/PhoneData.h"
#include "platform/facade/ServiceBackends.h"

namespace platform {
namespace {

constinit engine::Owned<FacadeState> owned{"the platform services facade", "platform::PlatformRuntime"};

FacadeState& state() { return owned.current(); }

const char* trueFalse(bool value) { return value ? "True" : "False"; }

// Null unless this is a release run with an analytics back-end. The pointer is borrowed from
// ServiceBackends, so use it at once and do not store it.
Analytics* releaseAnalytics() {
    if (!VelaSdkInterface::isRelease()) return nullptr;
    return ServiceBackends::current().analytics.get();
}

}  // namespace

engine::OwnedPart parts::facade() { return owned.create(); }
FacadeState& FacadeState::current() { return state(); }

void VelaSdkInterface::setReleaseCheck(std::function<bool()> isRelease) { state().isRelease = std::move(isRelease); }
// Without an installed check the run counts as not released, and the calls that go through
// releaseAnalytics() send nothing.
bool VelaSdkInterface::isRelease() { return state().isRelease && state().isRelease(); }

std::shared_ptr<AdvSdk> VelaSdkInterface::adv() { return state().adv; }
std::shared_ptr<PlayGameServices> VelaSdkInterface::games() { return state().games; }
std::shared_ptr<AppServicesSdk> VelaSdkInterface::services() { return state().services; }
bool VelaSdkInterface::inited() { return state().inited; }
// Asks with find() instead of current(), so it can be called when the state does not exist.
bool VelaSdkInterface::available() { return owned.find() != nullptr; }
// Returned by reference so that callers can switch the output of Log() on and off.
bool& VelaSdkInterface::onLog() { return state().onLog; }

void VelaSdkInterface::Log(const std::string& str) {
    if (state().onLog) engine::Log::info("[VELASDK]:" + str);
}

// The order matters: init() creates the games service that login(true) uses, and the table must be
// stored before a sign-in can report through OnLoginSuccess().
void VelaSdkInterface::SetLuaTab(std::shared_ptr<ScriptPeer> luaTable) {
    init();
    state().peerTable = std::move(luaTable);
    login(true);
}

void VelaSdkInterface::init() {
    auto& s = state();
    if (s.inited) return;
    // Set before the work, so a call that comes back here during the setup returns at once. The
    // setup runs once per state: back-ends installed later do not get a games, services or ad
    // object.
    s.inited = true;
    Log("sdk init");
    const auto& backends = ServiceBackends::current();
    if (backends.games) s.games = std::make_shared<PlayGameServices>(backends.games);
    // One of the two back-ends is enough, so AppServicesSdk may be given a null pointer for the
    // other.
    if (backends.remoteConfig || backends.analytics) {
        s.services = std::make_shared<AppServicesSdk>(backends.remoteConfig, backends.analytics);
        s.services->init();
    }
    if (backends.mediation) {
        // Must be stored before initAdv(), which finds the ad service through the state and does
        // nothing without it.
        s.adv = std::make_shared<MediationSdk>(backends.mediation);
        const auto& ads = AdSettings::current();
        initAdv({{ads.bannerUnitId, AdvBannerPosition::None}}, {ads.videoUnitId}, {ads.interUnitId});
    }
    // The analytics service hears of each impression's revenue (MediationSdk::handle).
}

void VelaSdkInterface::login(bool init) {
    Log(std::string("sdk login3, ") + trueFalse(init));
    // The local copy of the pointer keeps the service alive during the call, even if the state
    // lets go of it. The other methods here copy it for the same reason.
    auto games = state().games;
    if (!games) return;
    if (init) {
        Log("sdk login3");
        games->login();
    } else {
        Log("sdk login4");
        games->login2();
    }
}

void VelaSdkInterface::login() {
    Log("sdk login");
    if (auto games = state().games) games->login2();
}

void VelaSdkInterface::login(std::function<void()> loginSuccAction,
                             std::function<void(const std::optional<std::string>&)> loadSuccAction) {
    Log("sdk login2");
    auto games = state().games;
    if (!games) return;
    // Both actions are in place before login() starts, so that an immediate answer finds them.
    // They replace those of an earlier call, and are dropped when there is no games service.
    games->loginSuccAction = std::move(loginSuccAction);
    games->loadSuccAction = std::move(loadSuccAction);
    games->login();
}

// False means that nothing was called: the account was empty, no table was registered, or the
// table lacks the function. True says only that the call was made, not that the script did its
// work.
bool VelaSdkInterface::OnLoginSuccess(PLAT plat, const std::string& platAccount, const std::string& nickName) {
    Log(std::string("OnloginSuccess1,") + platName(plat) + "," + platAccount + "," + nickName);
    if (platAccount.empty()) {
        Log("OnloginSuccess2, account null");
        return false;
    }
    if (!state().peerTable) {
        Log("OnloginSuccess3, _peerTable null");
        return false;
    }
    auto& cached = state().callbacks["OnLoginSuccess"];
    // An empty result stays empty in the cache, so the next sign-in asks the table again and finds
    // a function defined meanwhile.
    if (!cached) cached = state().peerTable->function("OnLoginSuccess");
    if (!cached) {
        Log("OnloginSuccess4, luaFuncOnLoginSuccess null");
        return false;
    }
    auto call = cached;
    // ServiceArg has no integer, so enumerators travel as doubles: GOOGLE arrives as 1.
    engine::Log::guarded([&] { call({static_cast<double>(plat), platAccount, nickName}); },
                         "OnLoginSuccess failed");
    return true;
}

void VelaSdkInterface::SaveGame(const std::string& data) {
    if (auto games = state().games) games->SaveGame(data);
}

void VelaSdkInterface::Update() {
    if (auto adv = state().adv) adv->Update();
    if (auto games = state().games) games->Update();
}

// Finds the function by name on first use and keeps it for later calls. Without a table the event
// is dropped silently.
void VelaSdkInterface::callScript(const std::string& name, const ServiceArgs& args) {
    auto& s = state();
    if (!s.peerTable) return;
    auto& cached = s.callbacks[name];
    if (!cached) cached = s.peerTable->function(name);
    if (!cached) {
        // insert() reports true only for a new name, so an absent function is looked up on each
        // call but logged once.
        if (s.missingReported.insert(name).second) Log(name + ": the scripts' table has no such function");
        return;
    }
    auto call = cached;  // the callback may register another table meanwhile
    engine::Log::guarded([&] { call(args); }, name + " failed");
}

// ---- advertising ----

void VelaSdkInterface::initAdv(const std::vector<AdvSdk::BannerUnit>& banners, const std::vector<std::string>& videos,
                               const std::vector<std::string>& inters) {
    if (auto adv = state().adv) adv->init(banners, videos, inters);
}

void VelaSdkInterface::SetAdvEnable(bool setBanner, bool setVideo, bool setInter) {
    if (auto adv = state().adv) adv->SetAdvEnable(setBanner, setVideo, setInter);
}

void VelaSdkInterface::PlayVideo(AdvType adtype, const std::string& adPlacement, int banneridx, float width) {
    if (auto adv = state().adv) adv->PlayAD(adtype, adPlacement, banneridx, width);
}

void VelaSdkInterface::HideAdv(AdvType adtype, int banneridx) {
    if (auto adv = state().adv) adv->HideAdv(adtype, banneridx);
}

void VelaSdkInterface::LoadVideo(AdvType adtype) {
    if (auto adv = state().adv) adv->LoadAD(adtype);
}

bool VelaSdkInterface::GetVideoCanPlay(AdvType adtype) {
    auto adv = state().adv;
    // False also when there is no ad service, so the scripts need no separate test for that.
    return adv && adv->GetVideoCanPlay(adtype);
}

// ---- ad events ----

void VelaSdkInterface::reportAd(int32_t action, int32_t gaAdType, const std::string& network,
                                const std::string& placement, std::optional<int64_t> duration,
                                std::optional<int32_t> noAdReason) {
    // Placed behind the release check, while the callers' callScript() is not: the scripts hear of
    // ad events in every run.
    if (auto* analytics = releaseAnalytics())
        analytics->ad({action, gaAdType, network, placement, duration, noAdReason});
}

void VelaSdkInterface::PlayAdBegin(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                                   const std::string& adNetworkName) {
    reportAd(2, gaAdType, adNetworkName, adPlacement);
    callScript("PlayAdBegin", {static_cast<double>(type), adPlacement, adNetworkName});
}

void VelaSdkInterface::PlayAdBack(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                                  const std::string& adNetworkName, bool result, int64_t elapsedTime) {
    // Only a granted reward is reported, but the scripts are told of both results. An elapsed time
    // of -1 stands for no measurement and is sent as an absent duration; 0 is sent as 0.
    if (result)
        reportAd(4, gaAdType, adNetworkName, adPlacement,
                 elapsedTime == -1 ? std::nullopt : std::optional<int64_t>(elapsedTime));
    callScript("PlayAdBack", {static_cast<double>(type), result, adPlacement, adNetworkName});
}

void VelaSdkInterface::OnRequestAd(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                                   const std::string& adNetworkName) {
    reportAd(5, gaAdType, adNetworkName, adPlacement);
    callScript("OnRequestAd", {static_cast<double>(type), adPlacement, adNetworkName});
}

void VelaSdkInterface::LoadAdSuccess(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                                     const std::string& adNetworkName) {
    // Loads are reported for rewarded videos alone, and so are errors in OnAdError(); the scripts
    // get these events for the other formats too.
    if (type == AdvType::Video) reportAd(6, gaAdType, adNetworkName, adPlacement);
    callScript("LoadAdSuccess", {static_cast<double>(type), adPlacement, adNetworkName});
}

void VelaSdkInterface::LoadBannerAdSuccess(const std::string& adPlacement, const std::string& adNetworkName,
                                           float bannerHeight) {
    // No ad type is passed, unlike in the other ad events, so the scripts' function has the
    // placement as its first argument.
    callScript("LoadBannerAdSuccess", {adPlacement, adNetworkName, static_cast<double>(bannerHeight)});
}

void VelaSdkInterface::OnAdClicked(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                                   const std::string& adNetworkName) {
    reportAd(1, gaAdType, adNetworkName, adPlacement);
    callScript("OnAdClicked", {static_cast<double>(type), adPlacement, adNetworkName});
}

void VelaSdkInterface::OnAdError(AdvType type, int32_t gaAdType, const std::string& adPlacement,
                                 const std::string& adNetworkName, int32_t noAdReason, const std::string& message,
                                 const std::string& oriCode) {
    // Analytics gets the numeric reason, while the scripts get the original code as text together
    // with the message.
    if (type == AdvType::Video) reportAd(3, gaAdType, adNetworkName, adPlacement, std::nullopt, noAdReason);
    callScript("OnAdError", {static_cast<double>(type), adPlacement, adNetworkName, oriCode, message});
}

// ---- analytics ----

void VelaSdkInterface::GA_Design(const std::string& eventName, std::optional<float> eventValue,
                                 const std::optional<Fields>& customFields, bool mergeFields) {
    if (auto* analytics = releaseAnalytics()) analytics->design(eventName, eventValue, customFields, mergeFields);
}

void VelaSdkInterface::GA_Resource(int32_t flowType, const std::string& currency, float amount,
                                   const std::string& itemType, const std::string& itemId) {
    if (auto* analytics = releaseAnalytics()) analytics->resource(flowType, currency, amount, itemType, itemId);
}

void VelaSdkInterface::GA_Buy(double value, const std::string& itemType, const std::string& itemId,
                              const std::string& cartType, const std::string& receipt, const std::string& signature) {
    auto* analytics = releaseAnalytics();
    if (!analytics) return;
    // Cents, halves to the even neighbour (the default rounding mode).
    const auto cents = static_cast<int32_t>(std::nearbyint(value * 100.0));
    analytics->business("USD", cents, itemType, itemId, cartType, receipt, signature);
}

void VelaSdkInterface::GA_Error(int32_t severity, const std::string& message) {
    if (auto* analytics = releaseAnalytics()) analytics->error(severity, message);
}

void VelaSdkInterface::GA_call_lua(const OpaqueValue& button) { callScript("GA_call_lua", {button}); }

void VelaSdkInterface::reportAdRevenue(const AdRevenue& revenue) {
    // Not held back by the release check, unlike reportImpression(): attribution gets the revenue
    // in every run that has an analytics back-end.
    if (auto analytics = ServiceBackends::current().analytics) analytics->adRevenue(revenue);
}

void VelaSdkInterface::reportImpression(const AdRevenue& revenue) {
    if (auto* analytics = releaseAnalytics()) analytics->adImpression(revenue);
}

// ---- other services ----

std::optional<std::string> VelaSdkInterface::RemoteConfigGetValue(const std::string& key) {
    auto services = state().services;
    // An empty result can mean that the service is absent, so callers need a default of their own.
    return services ? services->GetRemoteValue(key) : std::nullopt;
}

int VelaSdkInterface::liuHai() { return PhoneData::liuHai(); }

// A reported height is taken as it is, even 0; only an empty one falls back to the engine's. The
// engine is asked in both cases, because value_or() evaluates its argument first.
int VelaSdkInterface::getScreenRealHeight() { return PhoneData::realHeight().value_or(engine::Screen::height()); }

}  // namespace platform
