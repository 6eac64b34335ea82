#pragma once
// The ad manager: one item per ad unit id for banners, rewarded videos and interstitials,
// driven once per frame. SDK events reach it from any thread through post(); Update() runs
// at most one of them per frame, on the main thread, in arrival order.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdvBaseBanner.h"
#include "platform/ads/AdvBaseInter.h"
#include "platform/ads/AdvBaseVideo.h"

namespace platform {

class AdvSdk {
public:
    using BannerUnit = std::pair<std::string, AdvBannerPosition>;
    // 0 <= result < n: where the rotation of each kind's ids starts.
    using RandomStart = std::function<int(int n)>;

    AdvSdk();
    virtual ~AdvSdk() = default;
    AdvSdk(const AdvSdk&) = delete;
    AdvSdk& operator=(const AdvSdk&) = delete;

    virtual void init(const std::vector<BannerUnit>& banners, const std::vector<std::string>& videos,
                      const std::vector<std::string>& inters);
    virtual void OnSdkInited();
    virtual std::shared_ptr<AdvItem> CreateAdvItem(const std::string& id, AdvType advType);

    void SetAdvEnable(bool setBanner, bool setVideo, bool setInter);
    void Update();
    void PlayAD(AdvType advType, const std::string& adPlacement, int banneridx, float width);
    void LoadAD(AdvType advType);
    bool GetVideoCanPlay(AdvType advType) const;
    void HideAdv(AdvType advType, int banneridx);
    void DistoryAdv(AdvType advType, int banneridx) { HideAdv(advType, banneridx); }

    // From any thread: an SDK event for the main thread.
    void post(std::function<void()> action);
    size_t queuedEvents() const;

    void setRandomStart(RandomStart random) { random_ = std::move(random); }
    bool isInited() const { return inited; }

    std::shared_ptr<AdvBaseBanner> findBanner(const std::string& id) const;
    std::shared_ptr<AdvBaseVideo> findVideo(const std::string& id) const;
    std::shared_ptr<AdvBaseInter> findInter(const std::string& id) const;

    // Items in insertion order, and the order each kind is tried in.
    std::vector<std::shared_ptr<AdvBaseVideo>> rewardDict;
    std::vector<std::shared_ptr<AdvBaseInter>> interDict;
    std::vector<std::shared_ptr<AdvBaseBanner>> bannerDict;
    std::vector<std::string> bannerID, interID, rewardID;
    bool bannerEnable = false, interEnable = false, rewardEnable = false;
    std::shared_ptr<AdvBaseBanner> banner;
    std::shared_ptr<AdvBaseVideo> video;
    std::shared_ptr<AdvBaseInter> inter;
    bool inited = false;

private:
    std::vector<std::string> rotated(const std::vector<std::string>& ids) const;
    void loadAll(AdvType advType);
    std::shared_ptr<AdvBaseBanner> bannerAt(int banneridx) const;

    mutable std::mutex queueLock_;
    std::deque<std::function<void()>> rewardQueue_;
    RandomStart random_;
};

}  // namespace platform
