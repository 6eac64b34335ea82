/*
 * Covers the small JSON records for launcher parameters and app version, and the atomic file
 * write. The launcher parameters are loaded on first request and then kept, so a test must write
 * its file before it first asks for them. Missing or corrupt input gives defaults rather than a
 * null record.
 */
#include <filesystem>

#include "ContentFixture.h"
#include "content/config/AppVersion.h"
#include "content/config/FileAccess.h"
#include "content/config/Utility.h"
#include "content/config/Json.h"
#include "engine/log/Log.h"

namespace content::testing {
namespace {

class ConfigRecords : public ContentFixture {};

TEST_F(ConfigRecords, LauncherParamDefaultsWhenTheFileIsMissing) {
    auto param = LauncherParam::launcherParam();
    ASSERT_TRUE(param);
    EXPECT_EQ(param->channel, "taptap");
    EXPECT_FALSE(param->aab);
    EXPECT_EQ(param->unZipSize, 0);
    // Compares the pointers, so the second request must return the same object, not an equal one.
    EXPECT_EQ(LauncherParam::launcherParam(), param);  // kept
}

TEST_F(ConfigRecords, LauncherParamIsReadOnceFromTheApplicationData) {
    EXPECT_EQ(LauncherParam::resourcePath(), path("app") + "/Resources/LauncherParam.json");
    // The size is far above the 32-bit limit of 4294967295, so it must be parsed and stored in a
    // wider type. The release key is left out and keeps its default, false.
    writeFile(LauncherParam::resourcePath(), R"({"aab":true,"channel":"gp","unZipSize":123456789012})");
    auto param = LauncherParam::launcherParam();
    EXPECT_TRUE(param->aab);
    EXPECT_FALSE(param->release);
    EXPECT_EQ(param->channel, "gp");
    EXPECT_EQ(param->unZipSize, 123456789012);

    // Rewriting the file has no effect, because the record from the first read is still served.
    writeFile(LauncherParam::resourcePath(), R"({"channel":"other"})");
    EXPECT_EQ(LauncherParam::launcherParam()->channel, "gp");
}

TEST_F(ConfigRecords, CorruptLauncherParamGivesDefaultsAndStaysInThePackage) {
    // The JSON breaks off after the colon, so parsing fails: one error is logged and the file is
    // left in place.
    writeFile(LauncherParam::resourcePath(), R"({"channel":)");
    engine::LogCapture log;
    EXPECT_EQ(LauncherParam::launcherParam()->channel, "taptap");
    EXPECT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(LauncherParam::resourcePath()));
}

TEST_F(ConfigRecords, AppVersionSavesIntoANewDirectory) {
    AppVersion version;
    EXPECT_EQ(version.ToString(), "0.0.1");
    version.version = "1.4.2";
    std::string file = path("data/deep/appversion.json");
    // The deep directory does not exist yet, so save has to create it.
    ASSERT_TRUE(version.save(file));
    EXPECT_EQ(readFile(file), R"({"version":"1.4.2"})");
    auto back = Utility::loadFromFile<AppVersion>(file);
    EXPECT_EQ(back->ToString(), "1.4.2");
}

TEST_F(ConfigRecords, FailedAtomicWriteLeavesNothingBehind) {
    // A non-empty directory where the file should go: the final rename fails.
    std::string target = path("data/versions.json");
    writeFile(target + "/keep", "x");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(target, "new", error));
    EXPECT_NE(error.find(target), std::string::npos) << error;
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path("data"))) {
        (void)entry;
        ++entries;
    }
    // The one entry is the target directory itself. A temporary file left by the failed write
    // would make it two.
    EXPECT_EQ(entries, 1u);
    EXPECT_EQ(readFile(target + "/keep"), "x");
}

}  // namespace
}  // namespace content::testing
