#pragma once
// An ad mediation SDK of our own, scripted per ad unit by an AdScenario. Loads and shows are
// answered after their scripted delays on the engine's real-time clock: pump() (main thread,
// once per frame) hands what is due to a worker thread, which raises the events there, as a
// vendor SDK raises them on its own threads. Tests advance the clock, pump, and waitIdle().
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/ads/AdMediation.h"
#include "platform/backend/AdScenario.h"

namespace platform {

class SimulatedAdNetwork final : public AdMediation {
public:
    explicit SimulatedAdNetwork(AdScenario scenario);
    ~SimulatedAdNetwork() override;

    void pump(double now);
    // Blocks until every event handed to the worker has been raised.
    void waitIdle();

    void setSdkKey(const std::string& key) override;
    void setInitializedHandler(InitializedHandler handler) override;
    void setEventHandler(EventHandler handler) override;
    void initialize() override;
    void setVerboseLogging(bool) override {}

    void createBanner(const std::string& adUnitId, int32_t) override { banners_[adUnitId]; }
    void createBannerAt(const std::string& adUnitId, float, float) override { banners_[adUnitId]; }
    void setBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void loadBanner(const std::string& adUnitId) override { load(AdvType::Banner, adUnitId); }
    void showBanner(const std::string& adUnitId) override;
    void hideBanner(const std::string& adUnitId) override { banners_[adUnitId] = false; }
    void destroyBanner(const std::string& adUnitId) override { banners_.erase(adUnitId); }
    void setBannerWidth(const std::string&, float) override {}

    void loadInterstitial(const std::string& adUnitId) override { load(AdvType::Inter, adUnitId); }
    void showInterstitial(const std::string& adUnitId) override { show(AdvType::Inter, adUnitId); }
    void loadRewardedAd(const std::string& adUnitId) override { load(AdvType::Video, adUnitId); }
    void showRewardedAd(const std::string& adUnitId) override { show(AdvType::Video, adUnitId); }

    float screenDensity() const override { return 2.75f; }
    float adaptiveBannerHeight(float width) const override { return width >= 728 ? 90 : 50; }
    std::string errorCodeName(int32_t code) const override;

private:
    struct Scheduled {
        double at;
        uint64_t order;
        bool initialized;  // the SDK's initialization rather than an ad event
        AdEvent event;
    };
    struct UnitState {
        size_t loadsTaken = 0;
        std::optional<double> loadedAt;
    };

    void load(AdvType format, const std::string& adUnitId);
    void show(AdvType format, const std::string& adUnitId);
    void schedule(double delay, AdvType format, AdEventKind kind, const std::string& adUnitId, AdError error = {},
                  double revenue = 0);
    void work();
    static double now();

    AdScenario scenario_;
    std::mt19937 random_;
    bool keyed_ = false;
    std::map<std::string, UnitState> units_;  // by format and id
    std::map<std::string, bool> banners_;     // shown or not
    std::vector<Scheduled> scheduled_;        // main thread only
    uint64_t nextOrder_ = 0;

    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<Scheduled> due_;
    bool raising_ = false;
    bool stopping_ = false;
    InitializedHandler initialized_;
    EventHandler events_;
    std::thread worker_;
};

}  // namespace platform
