// Which publishers the host trusts: the launcher parameters' keys, rotation, a broken key,
// and the one warning for unsigned content over plain http.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/ContentRuntime.h"
#include "content/config/Json.h"
#include "content/config/LauncherParam.h"
#include "content/trust/PublisherTrust.h"
#include "content/trust/SigningKey.h"
#include "engine/app/Application.h"
#include "support/EngineTest.h"

namespace content::trust {
namespace {

namespace fs = std::filesystem;

class Trust : public EngineTest {
protected:
    Trust() {
        runtimes.add<ContentRuntime>();
        application = fs::temp_directory_path() / ("gamehost-trust-" + std::to_string(::getpid()));
        fs::create_directories(application / "Resources");
        engine::Application::setDataPath(application.string());
        LauncherParam::reload();
    }
    ~Trust() override {
        std::error_code ec;
        fs::remove_all(application, ec);
    }

    void writeLauncherParam(const std::vector<std::string>& keys) {
        LauncherParam param;
        param.publisherKeys = keys;
        std::ofstream(application / "Resources/LauncherParam.json") << json::toJson(param);
        LauncherParam::reload();
    }

    static SigningKey freshKey() { return std::move(*SigningKey::generate()); }

    fs::path application;
    const std::string bytes = R"({"versionHeader":"1.0","versions":[],"timestamp":2000})";
};

TEST_F(Trust, WithoutKeysNothingIsCheckedAndPlainHttpIsWarnedAboutOnce) {
    EXPECT_FALSE(PublisherTrust::enabled());
    EXPECT_EQ(PublisherTrust::sha256ToCheck("ab12"), "");
    PublisherTrust::warnWhenUnprotected("https://cdn.test/updateInfo.json", "https://cdn.test");
    EXPECT_TRUE(log.texts(engine::LogSeverity::Warning).empty());
    PublisherTrust::warnWhenUnprotected("https://cdn.test/updateInfo.json", "http://cdn.test");
    PublisherTrust::warnWhenUnprotected("http://cdn.test/updateInfo.json", "http://cdn.test");
    auto warnings = log.texts(engine::LogSeverity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("Content from http://cdn.test is not signed and travels in the clear")) << warnings[0];
}

TEST_F(Trust, TheLauncherParametersKeysDecideAndEveryOneOfThemIsAccepted) {
    SigningKey current = freshKey(), next = freshKey(), stranger = freshKey();
    writeLauncherParam({current.publicKey().text(), next.publicKey().text()});  // a key being rotated
    ASSERT_TRUE(PublisherTrust::enabled());
    EXPECT_EQ(PublisherTrust::sha256ToCheck("ab12"), "ab12");
    std::string signature = current.sign(bytes)->text();
    EXPECT_EQ(PublisherTrust::check(bytes, signature), "");
    EXPECT_EQ(PublisherTrust::check(bytes, next.sign(bytes)->text()), "");
    EXPECT_EQ(PublisherTrust::check(bytes, stranger.sign(bytes)->text()),
              "the signature is not by a publisher key of this application");
    EXPECT_EQ(PublisherTrust::check(bytes + "\n", signature), "the signature is not by a publisher key of this application");
    EXPECT_EQ(PublisherTrust::check(bytes, signature.substr(0, 100)),
              "the signature is malformed (128 hexadecimal digits expected)");
    PublisherTrust::warnWhenUnprotected("http://cdn.test/updateInfo.json", "http://cdn.test");
    EXPECT_TRUE(log.texts(engine::LogSeverity::Warning).empty());

    writeLauncherParam({});  // a new record is read again
    EXPECT_FALSE(PublisherTrust::enabled());
}

TEST_F(Trust, ABrokenKeyRefusesContentRatherThanTrustingIt) {
    SigningKey key = freshKey();
    writeLauncherParam({key.publicKey().text().substr(0, 40)});
    EXPECT_TRUE(PublisherTrust::enabled());
    EXPECT_EQ(PublisherTrust::check(bytes, key.sign(bytes)->text()),
              "the signature is not by a publisher key of this application");
    EXPECT_EQ(log.count("Publisher key 0 of the launcher parameters is not valid"), 1u);
}

TEST_F(Trust, KeysSetInPlaceOfTheRecords) {
    SigningKey key = freshKey();
    writeLauncherParam({});
    PublisherTrust::setKeys({key.publicKey().text()});
    EXPECT_TRUE(PublisherTrust::enabled());
    EXPECT_EQ(PublisherTrust::check(bytes, key.sign(bytes)->text()), "");
    EXPECT_EQ(PublisherTrust::refusal("http://cdn.test/versions.json", "why"), "Refused http://cdn.test/versions.json: why");
    restart();  // forgets them
    EXPECT_FALSE(PublisherTrust::enabled());
}

}  // namespace
}  // namespace content::trust
