/*
 * Exercises UtilProxy's static helpers for versions, text encoding, compression, timing, device
 * facts and application requests. Bad version texts and negative array sizes throw, whereas
 * undecodable text yields an empty result and one logged error. Several tests first set engine or
 * device state and then read it back through UtilProxy. UtilTest restores the proxy, and the
 * fixture here restores the device facts.
 */
#include <gtest/gtest.h>

#include "UtilFixture.h"
#include "util/device/DeviceFacts.h"

namespace {

using util::UtilProxy;

class ServicesTest : public UtilTest {
protected:
    // The overrides set in the DeviceFacts test are static and would otherwise reach later tests.
    // This runs before the UtilTest destructor.
    ~ServicesTest() override { util::DeviceFacts::reset(); }
};

TEST_F(ServicesTest, VersionNumbers) {
    struct Case {
        std::string text;
        int32_t expected;
    };
    // Each further part multiplies the value by 1000 and is added: 1.2.3 gives (1 * 1000 + 2) *
    // 1000 + 3 = 1002003. Missing parts are not filled in, so "7" stays 7.
    const std::vector<Case> cases = {{"1.2.3", 1002003}, {"2.10", 2010}, {"7", 7}, {"0.0.1", 1}, {"1.2.3.4", 1002003004}};
    for (const auto& c : cases) EXPECT_EQ(UtilProxy::versionNumber(c.text), c.expected) << c.text;
    for (std::string bad : {"1.x", "", "1..2", "3.0.0.0", "1.2.3.4.5"})
        EXPECT_THROW(UtilProxy::versionNumber(bad), std::invalid_argument) << bad;
    engine::Application::setVersion("3.4.5");
    EXPECT_EQ(UtilProxy::get_version(), 3004005);
    EXPECT_EQ(UtilProxy::get_version_str(), "3.4.5");
}

TEST_F(ServicesTest, Base64) {
    EXPECT_EQ(*UtilProxy::Base64Encode("hello"), "aGVsbG8=");
    EXPECT_EQ(*UtilProxy::Base64Encode(""), "");
    EXPECT_EQ(*UtilProxy::Base64Decode("aGVsbG8="), "hello");
    // A line break inside the text is skipped, not treated as a bad character.
    EXPECT_EQ(*UtilProxy::Base64Decode("aGVs\nbG8h"), "hello!");
    EXPECT_EQ(*UtilProxy::Base64Encode("\xe4\xb8\xad\xe6\x96\x87"), "5Lit5paH");
    // In order: missing padding, too much padding, padding before the end, and a character outside
    // the alphabet.
    for (std::string bad : {"aGVsbG8", "a===", "aG=sbG8=", "aGVs*G8="}) {
        // Cleared for each input, so the count of one error belongs to this call alone.
        log.clear();
        EXPECT_FALSE(UtilProxy::Base64Decode(bad)) << bad;
        ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u) << bad;
        EXPECT_EQ(log.texts(engine::LogSeverity::Error)[0].rfind("Base64Decode: ", 0), 0u);
    }
}

TEST_F(ServicesTest, CompressRoundTripsEveryText) {
    std::string binary;
    // 131 is odd, so the product modulo 256 visits every byte value, zero included, once per 256
    // steps.
    for (int i = 0; i < 3000; ++i) binary += static_cast<char>((i * 131) & 0xFF);
    // The explicit length in the last entry keeps its leading zero byte, which would otherwise end
    // the string at once.
    const std::vector<std::string> texts = {
        "", "a", std::string(10000, 'z'), "\xe4\xb8\xad\xe6\x96\x87 text with repeats repeats repeats", binary,
        std::string("\0\xff\x80", 3)};
    for (const auto& text : texts) {
        std::string packed = UtilProxy::Compress(text);
        auto restored = UtilProxy::Decompress(packed);
        ASSERT_TRUE(restored) << text.size();
        EXPECT_EQ(*restored, text);
        // The text form is plain Base64 (safe in any text field).
        EXPECT_EQ(packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                  std::string::npos);
    }
    // An LZF back-reference covers at most 264 bytes in three, so 10000 equal bytes need about 38
    // of them: 114 bytes, or 152 Base64 characters.
    EXPECT_LT(UtilProxy::Compress(std::string(10000, 'z')).size(), 200u);
    EXPECT_EQ(UtilProxy::Compress(""), "");
}

TEST_F(ServicesTest, DecompressRefusesWhatCompressDidNotMake) {
    // Not Base64; Base64 of bytes that are no LZF stream (a back-reference before the start).
    for (std::string bad : {"%%%", "4AAA"}) {
        log.clear();
        EXPECT_FALSE(UtilProxy::Decompress(bad)) << bad;
        EXPECT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u) << bad;
    }
}

TEST_F(ServicesTest, FrameToFrameClock) {
    auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    // The clock reads `now` by reference, so advancing the variable moves engine time.
    engine::Time::setWallClock([&] { return now; });
    // The first call has no earlier one to measure from and returns 0. Later calls give
    // milliseconds since the previous call, hence 5 at the end and not 45.
    EXPECT_EQ(UtilProxy::get_time(), 0.0);
    now += std::chrono::milliseconds(40);
    EXPECT_DOUBLE_EQ(UtilProxy::get_time(), 40.0);
    now += std::chrono::milliseconds(5);
    EXPECT_DOUBLE_EQ(UtilProxy::get_time(), 5.0);
}

TEST_F(ServicesTest, CreateArray) {
    EXPECT_EQ(UtilProxy::createArray(3), std::vector<std::string>(3));
    EXPECT_TRUE(UtilProxy::createArray(0).empty());
    EXPECT_THROW(UtilProxy::createArray(-1), std::invalid_argument);
}

TEST_F(ServicesTest, DeviceFacts) {
    struct Case {
        std::string locale;
        util::SystemLanguage language;
        std::string region;
    };
    // Both separators are accepted and a codeset suffix is dropped. Chinese is traditional either
    // by region, as in zh_TW, or by script, as in zh-Hant-HK, where the region is still the last
    // part.
    const std::vector<Case> cases = {
        {"en_US.UTF-8", util::SystemLanguage::English, "US"},
        {"zh_CN.UTF-8", util::SystemLanguage::ChineseSimplified, "CN"},
        {"zh_TW", util::SystemLanguage::ChineseTraditional, "TW"},
        {"zh-Hant-HK", util::SystemLanguage::ChineseTraditional, "HK"},
        {"pt-BR", util::SystemLanguage::Portuguese, "BR"},
        {"C", util::SystemLanguage::Unknown, ""},
        {"", util::SystemLanguage::Unknown, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(util::languageFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(util::regionFromLocale(c.locale), c.region) << c.locale;
    }
    util::DeviceFacts::setSystemLanguage(util::SystemLanguage::Japanese);
    util::DeviceFacts::setTimeZone("Asia/Tokyo");
    util::DeviceFacts::setCountry("JP");
    // The index is the enumerator's own number, while getLanguage returns its name.
    EXPECT_EQ(UtilProxy::langageIndex(), 22);
    EXPECT_EQ(UtilProxy::getLanguage(), "Japanese");
    EXPECT_EQ(UtilProxy::getTimeZone(), "Asia/Tokyo");
    EXPECT_EQ(UtilProxy::GetCountry(), "JP");
}

TEST_F(ServicesTest, PassThroughs) {
    UtilProxy::OpenURL("https://example.org/help");
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://example.org/help");
    UtilProxy::ExitGame();
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
