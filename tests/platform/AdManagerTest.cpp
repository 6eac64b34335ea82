// The ad manager's load state machine, its event queue and its reports to the facade, on a
// hand-driven clock with a recording mediation SDK.
#include <thread>

#include "PlatformFixture.h"
#include "platform/ads/MediationItems.h"
#include "platform/ads/MediationSdk.h"
#include "platform/facade/PhoneData.h"
#include "engine/app/Application.h"

using platform::AdEventKind;
using platform::AdvType;
using platform::LoadingType;

namespace {

// Drives the ad manager frame by frame and compares what it sends to the mediation SDK, the
// scripts and the analytics service. Events raised on the recording SDK wait in the manager's
// queue until Update handles them, one on each call, while time moves only when a test changes the
// clock. Requests are recorded as one text joined by semicolons, which takeCalls returns and
// empties. Most tests call start first, then raise events or run the clock, and clear the
// recorders just before the step they examine.
class AdManagerTest : public PlatformTest {
protected:
    AdManagerTest() {
        platform::ServiceBackends::current().analytics = analytics;
        platform::VelaSdkInterface::setReleaseCheck([] { return true; });
        platform::VelaSdkInterface::SetLuaTab(peer);
        // Drops whatever installing the peer recorded, so tests begin with an empty list.
        peer->calls.clear();
    }

    // A manager with the given units, initialized by the SDK and with every kind enabled.
    void start(std::vector<std::string> videos, std::vector<std::string> inters = {},
               std::vector<platform::AdvSdk::BannerUnit> banners = {}, int randomStart = 0) {
        sdk = std::make_shared<platform::MediationSdk>(mediation);
        // Must come before init, which orders the ids by this value. A fixed value makes the order
        // predictable.
        sdk->setRandomStart([randomStart](int) { return randomStart; });
        sdk->init(banners, videos, inters);
        sdk->SetAdvEnable(true, true, true);
        mediation->initialized();
        sdk->Update();  // the initialization event: every unit starts loading
    }
    void raise(AdvType format, AdEventKind kind, const std::string& id, int32_t code = 0) {
        // Queues the event and runs one frame. Since a frame handles a single event, the queue
        // must be empty beforehand for this event to be the one handled.
        mediation->raise(format, kind, id, code);
        sdk->Update();
    }
    // Moves the clock to `t` seconds in one-second frames.
    void runTo(double t) {
        // Stops at the last whole step that does not pass t; the small tolerance absorbs rounding
        // in the summed time. From 0, a target of 2.5 would end at 2.
        while (clock->now() + 1 <= t + 1e-9) {
            advance(1);
            sdk->Update();
        }
    }
    int count(const std::string& calls, const std::string& what) {
        int n = 0;
        for (size_t at = calls.find(what); at != std::string::npos; at = calls.find(what, at + 1)) ++n;
        return n;
    }

    std::shared_ptr<RecordingPeer> peer = std::make_shared<RecordingPeer>(std::vector<std::string>{
        "PlayAdBegin", "PlayAdBack", "OnRequestAd", "LoadAdSuccess", "LoadBannerAdSuccess", "OnAdClicked", "OnAdError"});
    std::shared_ptr<platform::MediationSdk> sdk;
};

TEST_F(AdManagerTest, IdsAreTriedFromOnePlaceAfterTheRandomStart) {
    start({"A", "B", "C"}, {}, {}, 1);
    // With three ids and a random start of 1, the first place is (1 + 1) % 3 = 2, which is C, and
    // the order then wraps round to A and B.
    EXPECT_EQ(sdk->rewardID, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(mediation->takeCalls(), "key;initialize;loadVideo C;loadVideo A;loadVideo B");
}

TEST_F(AdManagerTest, NothingLoadsBeforeTheSdkIsInitialized) {
    sdk = std::make_shared<platform::MediationSdk>(mediation);
    sdk->init({}, {"V"}, {});
    sdk->SetAdvEnable(false, true, false);
    // Thirty seconds of frames bring no load request, so neither time nor the enable flag can
    // replace the initialization event.
    runTo(30);
    EXPECT_EQ(mediation->takeCalls(), "key;initialize");
    mediation->initialized();
    sdk->Update();
    EXPECT_EQ(mediation->takeCalls(), "loadVideo V");
}

TEST_F(AdManagerTest, AFailingRewardedUnitIsRequestedEveryTenSeconds) {
    start({"V"});
    mediation->takeCalls();
    raise(AdvType::Video, AdEventKind::LoadFailed, "V", 204);
    runTo(50);
    // Failed at 0, retried at 11 (the first frame past 10), still waiting for its answer.
    EXPECT_EQ(count(mediation->takeCalls(), "loadVideo V"), 1);
    // Six failures in a row each bring exactly one request after 11 seconds, so a rewarded unit
    // has no longer pause after repeated failures, unlike a banner. The first turn fails at 50 and
    // retries at 61.
    for (int i = 0; i < 6; ++i) {
        raise(AdvType::Video, AdEventKind::LoadFailed, "V", 204);
        const double failedAt = clock->now();
        runTo(failedAt + 11);
        EXPECT_EQ(mediation->takeCalls(), "loadVideo V") << "retry " << i;
    }
}

TEST_F(AdManagerTest, AFailingBannerIsRetriedFourTimesThenPausesThirtySeconds) {
    start({}, {}, {{"B", platform::AdvBannerPosition::BottomCenter}});
    EXPECT_EQ(mediation->takeCalls(), "key;initialize;createBanner B 7;loadBanner B");
    std::vector<double> retries;
    for (int i = 0; i < 6; ++i) {
        raise(AdvType::Banner, AdEventKind::LoadFailed, "B");
        // takeCalls both tests for a request and clears it. The limit of 60 frames ends the search
        // if no retry comes.
        for (int s = 0; s < 60 && mediation->takeCalls().empty(); ++s) {
            advance(1);
            sdk->Update();
        }
        retries.push_back(clock->now());
    }
    // Four retries 11 s after each failure (the first one-second frame past 10 s); the fifth
    // waits for the count's reset at the first frame past 30 s after the fourth retry started,
    // and goes out on the frame after it.
    std::vector<double> gaps;
    // Traced from a start at 0: retries go out at 11, 22, 33 and 44. The count is reset at 75, the
    // first frame past 44 + 30, and the next retry leaves at 76, a gap of 32. The one after it is
    // back to 11 seconds, at 87.
    for (size_t i = 1; i < retries.size(); ++i) gaps.push_back(retries[i] - retries[i - 1]);
    EXPECT_EQ(gaps, (std::vector<double>{11, 11, 11, 32, 11}));
}

TEST_F(AdManagerTest, ALoadWithoutAnswerIsAbandonedAfterSixtySeconds) {
    start({"V"});
    mediation->takeCalls();
    // The limit must be passed, not just reached: the frame at 60 still waits, and the frame at 61
    // abandons the load and sends a new request.
    runTo(60);
    EXPECT_EQ(mediation->takeCalls(), "");
    runTo(61);
    EXPECT_EQ(mediation->takeCalls(), "loadVideo V");
    EXPECT_EQ(sdk->findVideo("V")->loadingType, LoadingType::Loading);
    // The next try is set ten seconds after the new request: 61 + 10.
    EXPECT_FLOAT_EQ(sdk->findVideo("V")->tryCD, 71);
}

TEST_F(AdManagerTest, ALoadedAdIsReloadedAfterItsLifetime) {
    start({"V"});
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    mediation->takeCalls();
    EXPECT_TRUE(sdk->GetVideoCanPlay(AdvType::Video));
    // The clock jumps without frames in between. The ad was loaded at 0 and is still kept at
    // exactly 2940 seconds; one second later it is requested anew.
    clock->set(2940);
    sdk->Update();
    EXPECT_EQ(mediation->takeCalls(), "");
    clock->set(2941);
    sdk->Update();
    EXPECT_EQ(mediation->takeCalls(), "loadVideo V");
    // An ad that is being reloaded no longer counts as playable, even though the old one was never
    // shown.
    EXPECT_FALSE(sdk->GetVideoCanPlay(AdvType::Video));
}

TEST_F(AdManagerTest, AFailedLoadArrivingWhileLoadedIsIgnored) {
    start({"V"});
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    raise(AdvType::Video, AdEventKind::LoadFailed, "V", -1);
    // The unit keeps its loaded ad, so a late failure cannot take away something that is ready to
    // show.
    EXPECT_EQ(sdk->findVideo("V")->loadingType, LoadingType::Loaded);
}

TEST_F(AdManagerTest, EventsOfOneFrameAreHandledInSuccessiveFramesInOrder) {
    start({"V"});
    // Raised directly on the SDK without a frame in between, so both events wait in the queue
    // together.
    mediation->raise(AdvType::Video, AdEventKind::Loaded, "V");
    mediation->raise(AdvType::Video, AdEventKind::Clicked, "V");
    peer->calls.clear();
    sdk->Update();
    EXPECT_EQ(peer->calls, (std::vector<std::string>{"LoadAdSuccess(1,loaded,net)"}));
    sdk->Update();
    EXPECT_EQ(peer->calls.back(), "OnAdClicked(1,,net)");
    EXPECT_EQ(sdk->queuedEvents(), 0u);
}

TEST_F(AdManagerTest, ARewardedShowReportsItsRewardAndTimeOnScreen) {
    start({"V"});
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    analytics->calls.clear();
    peer->calls.clear();
    sdk->PlayAD(AdvType::Video, "shop", 0, 0);
    // Nothing was taken since the start of the test, so the text also holds the calls made during
    // initialization.
    EXPECT_EQ(mediation->takeCalls(), "key;initialize;loadVideo V;showVideo V");
    raise(AdvType::Video, AdEventKind::Displayed, "V");
    advance(2.5);
    // The reward is only noted here. The scripts hear of it when the ad closes, as the result in
    // PlayAdBack.
    raise(AdvType::Video, AdEventKind::RewardReceived, "V");
    raise(AdvType::Video, AdEventKind::Hidden, "V");
    // On closing, the request for the next ad is reported before the result of the one just shown,
    // so scripts must expect OnRequestAd ahead of PlayAdBack.
    EXPECT_EQ(peer->calls, (std::vector<std::string>{"PlayAdBegin(1,shop,net)", "OnRequestAd(1,request,vela)",
                                                     "PlayAdBack(1,true,shop,net)"}));
    // The duration runs from Displayed to Hidden in milliseconds: 2.5 seconds become 2500.
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{"ad 2 2 net shop", "ad 5 2 vela request",
                                                          "ad 4 2 net shop d=2500"}));

    // Closed without the reward: result false, and nothing for the analytics service.
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    sdk->PlayAD(AdvType::Video, "menu", 0, 0);
    raise(AdvType::Video, AdEventKind::Displayed, "V");
    // Cleared after the display event, so what remains comes from the close alone: the report of
    // the next request.
    analytics->calls.clear();
    raise(AdvType::Video, AdEventKind::Hidden, "V");
    EXPECT_EQ(peer->calls.back(), "PlayAdBack(1,false,menu,net)");
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{"ad 5 2 vela request"}));
}

TEST_F(AdManagerTest, AnInterstitialCloseIsAlwaysARewardWithoutDuration) {
    start({}, {"I"});
    raise(AdvType::Inter, AdEventKind::Loaded, "I");
    sdk->PlayAD(AdvType::Inter, "level_end", 0, 0);
    raise(AdvType::Inter, AdEventKind::Displayed, "I");
    EXPECT_TRUE(sdk->findInter("I")->isPlaying());
    analytics->calls.clear();
    raise(AdvType::Inter, AdEventKind::Hidden, "I");
    EXPECT_EQ(peer->calls.back(), "PlayAdBack(2,true,level_end,net)");
    // No reward event was raised, yet the result is true. The report has no duration, and unlike a
    // rewarded ad the reload that follows adds no analytics entry.
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{"ad 4 4 net level_end"}));
    EXPECT_EQ(sdk->findInter("I")->loadingType, LoadingType::Loading);
}

TEST_F(AdManagerTest, ABannerAskedForBeforeItLoadsIsShownOnTheFrameAfterItsLoad) {
    platform::PhoneData::setRealHeight(std::nullopt);
    engine::Screen::setSize(1080, 1920);
    start({}, {}, {{"B", platform::AdvBannerPosition::None}});
    // (1920 - 0 inset - 0 notch) / density 2 - 50 + 0.5 = 910.5 -> 910
    EXPECT_EQ(mediation->takeCalls(), "key;initialize;createBannerAt B 0 910;extra B adaptive_banner=false;loadBanner B");
    sdk->PlayAD(AdvType::Banner, "home", 5, 0);
    // The wish to show the banner is remembered but sends nothing to the SDK while the banner is
    // still loading.
    EXPECT_EQ(mediation->takeCalls(), "");
    mediation->raise(AdvType::Banner, AdEventKind::Loaded, "B");
    sdk->Update();
    EXPECT_EQ(peer->calls.back(), "LoadBannerAdSuccess(loaded,net,100)");
    // The frame that handles the load also shows the banner, with no second call to PlayAD.
    EXPECT_EQ(mediation->takeCalls(), "showBanner B");
    // Hiding reaches the SDK at once, without a frame. The Update after it shows that the earlier
    // wish is gone and the banner does not come back.
    sdk->HideAdv(AdvType::Banner, 0);
    EXPECT_EQ(mediation->takeCalls(), "hideBanner B");
    sdk->Update();
    EXPECT_EQ(mediation->takeCalls(), "");
}

TEST_F(AdManagerTest, VideoReadinessIgnoresTheEnableFlags) {
    start({"V"});
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    sdk->SetAdvEnable(false, false, false);
    EXPECT_TRUE(platform::VelaSdkInterface::GetVideoCanPlay(AdvType::Video) == false);  // the facade has no manager
    EXPECT_TRUE(sdk->GetVideoCanPlay(AdvType::Video));
}

TEST_F(AdManagerTest, ErrorsReachTheScriptsWithTheirAnalyticsCodes) {
    struct Case {
        int32_t code;
        std::string expectedAnalytics;
        std::string codeName;
    };
    // Of these codes only 204 has a name; the others appear as their number. The r value is the
    // analytics code, and 12345 shows the fallback of 0.
    const std::vector<Case> cases = {{204, "r=3", "NO_FILL"}, {-1009, "r=2", "-1009"}, {12345, "r=0", "12345"},
                                     {-1, "r=1", "-1"}, {-24, "r=6", "-24"}, {-5001, "r=5", "-5001"}};
    start({"V"}, {"I"});
    for (const auto& c : cases) {
        analytics->calls.clear();
        // The clock stands still, so from the second case on the unit has already failed. Each
        // failure is reported nevertheless.
        raise(AdvType::Video, AdEventKind::LoadFailed, "V", c.code);
        EXPECT_EQ(peer->calls.back(), "OnAdError(1,request,vela," + c.codeName + ",error " + std::to_string(c.code) + ")");
        // Two entries, in this order: the design event with the code's name, then the ad event
        // with the analytics code.
        ASSERT_EQ(analytics->calls.size(), 2u);
        EXPECT_EQ(analytics->calls[0], "design ads_err:vela:reward_vedio:" + c.codeName + " 0 -");
        EXPECT_EQ(analytics->calls[1], "ad 3 2 vela request " + c.expectedAnalytics);
    }
    // An interstitial's error reaches the scripts, and the analytics service only as its design event.
    analytics->calls.clear();
    raise(AdvType::Inter, AdEventKind::LoadFailed, "I", 204);
    EXPECT_EQ(peer->calls.back(), "OnAdError(2,request,vela,NO_FILL,error 204)");
    EXPECT_EQ(analytics->calls, (std::vector<std::string>{"design ads_err:vela:inter_ad:NO_FILL 0 -"}));
}

TEST_F(AdManagerTest, RevenueGoesToAttributionWithThePlacement) {
    start({"V"});
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    sdk->PlayAD(AdvType::Video, "shop", 0, 0);
    analytics->calls.clear();
    // Goes to the SDK directly, because the raise helper has no parameter for the amount. The
    // placement in the result is the one given to PlayAD.
    mediation->raise(AdvType::Video, AdEventKind::RevenuePaid, "V", 0, 0.25);
    sdk->Update();
    EXPECT_EQ(analytics->calls,
              (std::vector<std::string>{"impression 0.25 V Video", "revenue vela USD 0.25 V net shop Video"}));
}

TEST_F(AdManagerTest, EventsFromEightThreadsAreAllHandledOnePerFrame) {
    start({"V"});
    raise(AdvType::Video, AdEventKind::Loaded, "V");
    peer->calls.clear();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                // Only post runs on the eight threads. The posted functions run inside Update on
                // the test's thread, so the list they fill needs no lock.
                sdk->post([&] { peer->calls.push_back("event"); });
            }
        });
    for (auto& t : threads) t.join();
    // Eight threads with 50 events each make 400. The count must equal the frame number every
    // time, which catches a lost event as well as two handled in one frame.
    for (int frame = 1; frame <= 400; ++frame) {
        sdk->Update();
        ASSERT_EQ(peer->calls.size(), static_cast<size_t>(frame));
    }
    // One more frame on the empty queue must add nothing.
    sdk->Update();
    EXPECT_EQ(peer->calls.size(), 400u);
}

TEST_F(AdManagerTest, UnknownUnitsAndMissingCallbacksAreIgnored) {
    auto bare = std::make_shared<RecordingPeer>(std::vector<std::string>{});
    platform::VelaSdkInterface::SetLuaTab(bare);  // the cached callbacks stay
    start({"V"});
    // No unit has this id, so the event changes nothing and V goes on waiting for its own answer.
    raise(AdvType::Video, AdEventKind::Loaded, "nobody");
    EXPECT_EQ(sdk->findVideo("V")->loadingType, LoadingType::Loading);
}

}  // namespace
