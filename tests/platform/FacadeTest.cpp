// The facade: once-only start-up, the sign-in report to the scripts, analytics only in
// release builds, and the text cipher (vectors made with the openssl command-line tool).
#include "PlatformFixture.h"
#include "engine/app/Application.h"
#include "platform/facade/PhoneData.h"

using platform::AdvType;
using platform::VelaSdkInterface;

namespace {

class FacadeTest : public PlatformTest {};

TEST_F(FacadeTest, SetLuaTabStartsTheServicesOnce) {
    useBackends();
    auto peer = std::make_shared<RecordingPeer>(std::vector<std::string>{});
    VelaSdkInterface::SetLuaTab(peer);
    VelaSdkInterface::SetLuaTab(peer);
    EXPECT_EQ(log.count("[VELASDK]:sdk init"), 1u);
    EXPECT_EQ(log.count("[VELASDK]:AdvSdk base Initialized"), 1u);
    // Start-up runs once, but each `SetLuaTab` goes through the login step again, hence two lines
    // here against one above.
    EXPECT_EQ(log.count("[VELASDK]:sdk login3, True"), 2u);
    EXPECT_EQ(mediation->takeCalls(), "key;initialize");
    ASSERT_TRUE(VelaSdkInterface::adv());
    EXPECT_EQ(VelaSdkInterface::adv()->rewardID.size(), 1u);
}

// With no back-ends installed, the play request does not even come back to the scripts as a
// failure, though their table offers `PlayAdBack`.
TEST_F(FacadeTest, ServicesOffLeaveEveryOperationHarmless) {
    auto peer = std::make_shared<RecordingPeer>(std::vector<std::string>{"PlayAdBack"});
    VelaSdkInterface::SetLuaTab(peer);
    VelaSdkInterface::SetAdvEnable(true, true, true);
    VelaSdkInterface::PlayVideo(AdvType::Video, "shop", 0, 0);
    VelaSdkInterface::SaveGame("bytes");
    VelaSdkInterface::Update();
    EXPECT_FALSE(VelaSdkInterface::GetVideoCanPlay(AdvType::Video));
    EXPECT_EQ(VelaSdkInterface::RemoteConfigGetValue("x"), std::nullopt);
    EXPECT_TRUE(peer->calls.empty());
}

// The checks go through the refusals: no table, a table without the callback, then an empty
// account. Each returns false with its own log line, and the scripts hear nothing.
TEST_F(FacadeTest, OnLoginSuccessTellsTheScriptsOnlyWithAnAccountAndACallback) {
    EXPECT_FALSE(VelaSdkInterface::OnLoginSuccess(platform::PLAT::GOOGLE, "p1", "Ann"));
    EXPECT_TRUE(log.contains("[VELASDK]:OnloginSuccess3, _peerTable null"));

    auto without = std::make_shared<RecordingPeer>(std::vector<std::string>{});
    VelaSdkInterface::SetLuaTab(without);
    EXPECT_FALSE(VelaSdkInterface::OnLoginSuccess(platform::PLAT::GOOGLE, "p1", "Ann"));
    EXPECT_TRUE(log.contains("[VELASDK]:OnloginSuccess4, luaFuncOnLoginSuccess null"));

    auto peer = std::make_shared<RecordingPeer>(std::vector<std::string>{"OnLoginSuccess"});
    // The callback missing from the former table is looked up again in this one. A callback once
    // found is kept instead, as the next test shows.
    VelaSdkInterface::SetLuaTab(peer);
    EXPECT_FALSE(VelaSdkInterface::OnLoginSuccess(platform::PLAT::GOOGLE, "", "Ann"));
    EXPECT_TRUE(log.contains("[VELASDK]:OnloginSuccess2, account null"));
    EXPECT_TRUE(peer->calls.empty());
    EXPECT_TRUE(VelaSdkInterface::OnLoginSuccess(platform::PLAT::GOOGLE, "p1", "Ann"));
    EXPECT_TRUE(log.contains("[VELASDK]:OnloginSuccess1,GOOGLE,p1,Ann"));
    EXPECT_EQ(peer->calls, (std::vector<std::string>{"OnLoginSuccess(1,p1,Ann)"}));
}

TEST_F(FacadeTest, CallbacksAreLookedUpOnceAndKept) {
    auto first = std::make_shared<RecordingPeer>(std::vector<std::string>{"PlayAdBegin"});
    VelaSdkInterface::SetLuaTab(first);
    VelaSdkInterface::PlayAdBegin(AdvType::Video, 2, "a", "n");
    VelaSdkInterface::PlayAdBegin(AdvType::Video, 2, "b", "n");
    EXPECT_EQ(first->lookups["PlayAdBegin"], 1);
    auto second = std::make_shared<RecordingPeer>(std::vector<std::string>{"PlayAdBegin"});
    VelaSdkInterface::SetLuaTab(second);
    // The third call still lands in `first`, whose function was kept, so replacing the table does
    // not redirect a callback already found. `first` has to stay alive because its callbacks hold
    // a plain pointer to it.
    VelaSdkInterface::PlayAdBegin(AdvType::Video, 2, "c", "n");
    EXPECT_EQ(first->calls.size(), 3u);
    EXPECT_TRUE(second->calls.empty());
    // A missing callback is skipped, and said once.
    VelaSdkInterface::PlayAdBack(AdvType::Video, 2, "c", "n", true, -1);
    VelaSdkInterface::PlayAdBack(AdvType::Video, 2, "c", "n", true, -1);
    EXPECT_EQ(log.count("[VELASDK]:PlayAdBack: the scripts' table has no such function"), 1u);
}

TEST_F(FacadeTest, AnalyticsGoOutOnlyInReleaseBuilds) {
    auto peer = std::make_shared<RecordingPeer>(std::vector<std::string>{"PlayAdBack", "OnAdError"});
    for (bool release : {false, true}) {
        useBackends(release);
        VelaSdkInterface::SetLuaTab(peer);
        // Drops whatever the start-up or the former turn recorded, so the comparison covers the
        // calls below alone.
        analytics->calls.clear();
        VelaSdkInterface::GA_Design("level", 3.5f, std::nullopt, false);
        VelaSdkInterface::GA_Design("shop", std::nullopt, platform::Fields{{"item", std::string("sword")}}, true);
        VelaSdkInterface::GA_Resource(1, "gold", 10, "shop", "sword");
        // The amounts go out in whole cents, with halves rounded to the even number: 0.125 is 12.5
        // cents and gives 12, 0.375 is 37.5 and gives 38. Both fractions are exact in binary, so
        // the ties are real.
        VelaSdkInterface::GA_Buy(0.125, "gem", "pack1", "store", "r", "s");
        VelaSdkInterface::GA_Buy(0.375, "gem", "pack2", "store", "r", "s");
        VelaSdkInterface::GA_Error(3, "oops");
        // Neither this call nor the next adds an entry to the expected list, not even in a release
        // build.
        VelaSdkInterface::PlayAdBack(AdvType::Video, 2, "p", "n", false, 100);
        VelaSdkInterface::OnAdError(AdvType::Inter, 4, "p", "n", 3, "m", "204");
        if (!release) {
            EXPECT_TRUE(analytics->calls.empty());
            continue;
        }
        EXPECT_EQ(analytics->calls,
                  (std::vector<std::string>{"design level 3.5 -", "design shop - 1 merge", "resource 1 gold 10 shop sword",
                                            "business USD 12 gem pack1 store", "business USD 38 gem pack2 store",
                                            "error 3 oops"}));
    }
    // The scripts get the type as 2 and the code as the text "204"; the numbers 4 and 3 are not
    // passed on.
    EXPECT_EQ(peer->calls.back(), "OnAdError(2,p,n,204,m)");
}

TEST_F(FacadeTest, TheCipherMatchesOpenSsl) {
    struct Vector {
        std::string plain, key, base64;
    };
    // The keys have 16, 24 and 32 bytes, the three AES sizes. The last plain text has 30 bytes,
    // six of them for two characters in UTF-8, and is padded to two blocks of 16.
    const std::vector<Vector> vectors = {
        {"hello world", "0123456789abcdef", "gWm+1O9JqIdFWcWyANqt5w=="},
        {"A", "0123456789abcdef01234567", "16DkbS50h9DxCGxckfsUyA=="},
        {"\xe4\xbd\xa0\xe5\xa5\xbd, vela! 0123456789abcdef", "0123456789abcdef0123456789abcdef",
         "gMA7x/zyxZs3sM4X9rMnoEmmk0SuU+R45967/w9gjRY="},
    };
    for (const auto& v : vectors) {
        // Both directions are held against the fixed Base64 text, since a mistake made alike in
        // both would cancel out in a plain round trip.
        EXPECT_EQ(VelaSdkInterface::AesEncryptor_Base64(v.plain, v.key, "iv"), v.base64);
        EXPECT_EQ(VelaSdkInterface::AesDecryptor_Base64(v.base64, v.key, "iv"), v.plain);
    }
}

TEST_F(FacadeTest, CipherFailuresReturnNoneWithTheirLogLine) {
    struct Case {
        bool encrypt;
        std::string input, key, iv, logged;
    };
    const std::string key = "0123456789abcdef";
    // Each case breaks one argument. `logged` is the beginning of the expected line and may leave
    // out the rest, as the second case does. "AAAA" decodes to 3 bytes, less than one block, and
    // is reported as bad padding.
    const std::vector<Case> cases = {
        {true, "text", "0123456789abcde", "iv", "AesEncryptor_Base64: the key has 15 bytes; an AES key has 16, 24 or 32"},
        {false, "gWm+1O9JqIdFWcWyANqt5w==", "0123456789abcde", "iv", "AesDecryptor_Base64: the key has 15 bytes"},
        {true, "", key, "iv", "AesEncryptor_Base64: the plain text is empty"},
        {false, "", key, "iv", "AesDecryptor_Base64: the cipher text is empty"},
        {true, "text", "", "iv", "AesEncryptor_Base64: the key is empty"},
        {true, "text", key, "", "AesEncryptor_Base64: the initialization vector is empty"},
        {false, "not base64!", key, "iv", "AesDecryptor_Base64: the text is not Base64"},
        {false, "AAAAAAAAAAAAAAAAAAAAAA==", key, "iv", "AesDecryptor_Base64: the padding is invalid"},
        {false, "AAAA", key, "iv", "AesDecryptor_Base64: the padding is invalid"},
    };
    for (const auto& c : cases) {
        log.clear();
        auto result = c.encrypt ? VelaSdkInterface::AesEncryptor_Base64(c.input, c.key, c.iv)
                                : VelaSdkInterface::AesDecryptor_Base64(c.input, c.key, c.iv);
        EXPECT_EQ(result, std::nullopt) << c.logged;
        // Stops the test here when nothing was logged, because the next check reads the first
        // line.
        ASSERT_EQ(log.lines().size(), 1u) << c.logged;
        EXPECT_EQ(log.lines()[0].text.rfind(c.logged, 0), 0u) << log.lines()[0].text;
    }
}

TEST_F(FacadeTest, TheNotchCountsOnlyWhenTheRealHeightIsTheScreenHeight) {
    engine::Screen::setSize(1080, 2340);
    platform::PhoneData::setLiuHai(80);
    // With no real height set, the screen's 2340 is returned and the notch of 80 counts; a real
    // height of 2400 then takes precedence.
    EXPECT_EQ(VelaSdkInterface::getScreenRealHeight(), 2340);
    EXPECT_EQ(VelaSdkInterface::liuHai(), 80);
    platform::PhoneData::setRealHeight(2400);
    EXPECT_EQ(VelaSdkInterface::getScreenRealHeight(), 2400);
}

}  // namespace
