/*
 * Exercises the helpers for sizes, digests, directories and loading records. Plain tests cover
 * those that work on memory, while the UtilityFiles tests use the fixture's directory for those
 * that touch the disk. The file tests keep three outcomes apart: a missing file, a file that
 * cannot be read, and a file whose content is refused. LogCapture counts the errors, so a test
 * notices a failure that is silent or reported twice.
 */
#include <filesystem>

#include "ContentFixture.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/config/Utility.h"
#include "engine/log/Log.h"

namespace content::testing {
namespace {

// The span only refers to the text, which must outlive it; a literal or a named string does.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Each unit is 1024 of the one before, up to GB. The unit is chosen before rounding to two
// decimals, so 1048575 bytes stay in KB and show as 1024 KB. Trailing zeros are dropped. The
// largest value, just under 2^64, divided by 2^30 rounds to 2^34, or 17179869184 GB.
TEST(FormatBytes, UnitsAndDecimals) {
    struct Case {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1152, "1.13 KB"},        // 1.125: a tie rounds away from zero
        {1048575, "1024 KB"},     // 1023.999 rounds up within its unit
        {1048576, "1 MB"},
        {1073741824, "1 GB"},
        {5368709120, "5 GB"},
        {UINT64_MAX, "17179869184 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utility::formatBytes(c.bytes), c.text) << c.bytes;
}

TEST(ComputeHash, Md5OfBytesInLowerCaseHex) {
    EXPECT_EQ(Utility::computeHash(bytesOf("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utility::computeHash(bytesOf("abc")), "900150983cd24fb0d6963f7d28e17f72");
    // The length is given because the first byte is zero and would end a C string. That byte must
    // come out as two digits, 00.
    EXPECT_EQ(Utility::toHash(bytesOf(std::string_view("\x00\xab\xff", 3))), "00abff");
}

class UtilityFiles : public ContentFixture {};

TEST_F(UtilityFiles, HashOfFileMatchesHashOfItsBytesAndMissingFileIsEmpty) {
    // Larger than one read buffer, so the digest is fed in pieces.
    std::string content(200000, 'x');
    // One differing byte makes order matter: with 200000 equal bytes, pieces fed in the wrong
    // order would give the same digest.
    content[123456] = 'y';
    writeFile(path("f.bin"), content);
    EXPECT_EQ(Utility::computeHash(path("f.bin")), Utility::computeHash(bytesOf(content)));

    std::string missing = Utility::computeHash(path("none.bin"));
    EXPECT_EQ(missing, "");
    // An empty file has a real digest, so an empty result means that the file gave no content to
    // hash.
    EXPECT_NE(missing, Utility::computeHash(bytesOf("")));
}

TEST_F(UtilityFiles, HashOfUnreadableFileIsEmptyAndLogged) {
    engine::LogCapture log;
    // A directory exists at the path but cannot be read as a file, which separates this case from
    // a missing one.
    std::filesystem::create_directories(path("dir"));
    EXPECT_EQ(Utility::computeHash(path("dir")), "");
    EXPECT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
}

TEST_F(UtilityFiles, DefaultDirectoryCreatesMissingAncestors) {
    Utility::defaultDirectonry(path("a/b/c/file.txt"));
    EXPECT_TRUE(std::filesystem::is_directory(path("a/b/c")));
    // The last part of the path is taken as a file name and must not become a directory.
    EXPECT_FALSE(std::filesystem::exists(path("a/b/c/file.txt")));
    Utility::defaultDirectonry("file-without-parent.txt");  // nothing to create
}

// The result is a usable record and not null, so callers need no separate case for a first start.
TEST_F(UtilityFiles, LoadFromFileOfMissingFileGivesDefaults) {
    auto package = Utility::loadFromFile<PackageAssets>(path("none.json"));
    ASSERT_TRUE(package);
    EXPECT_TRUE(package->hotUpdate);
    EXPECT_TRUE(package->data().empty());
}

TEST_F(UtilityFiles, LoadFromFileDeletesCorruptFileAndGivesDefaults) {
    // The texts fail at different stages: cut off, not an object, wrong type for a key, and a
    // channel name that is refused.
    for (const char* corrupt : {"{", "[1,2]", "{\"hotUpdate\":\"yes\"}", "{\"channel\":\"../evil\"}"}) {
        // A new capture for each text keeps the count below at one.
        engine::LogCapture log;
        writeFile(path("p.json"), corrupt);
        auto package = Utility::loadFromFile<PackageAssets>(path("p.json"));
        ASSERT_TRUE(package) << corrupt;
        EXPECT_TRUE(package->hotUpdate) << corrupt;
        EXPECT_FALSE(std::filesystem::exists(path("p.json"))) << corrupt;
        ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u) << corrupt;
        // rfind with position 0 matches only at the start, so the message must begin with the
        // file's path.
        EXPECT_EQ(log.texts(engine::LogSeverity::Error)[0].rfind(path("p.json") + ": ", 0), 0u);
    }
}

// The JSON itself is well formed; the bundle's file name alone is enough to have the file treated
// as corrupt.
TEST_F(UtilityFiles, LoadFromFileRefusingUnsafeManifestDeletesIt) {
    writeFile(path("m.json"), R"({"manifestBundles":[{"file":"../../x"}]})");
    engine::LogCapture log;
    auto manifest = Utility::loadFromFile<Manifest>(path("m.json"));
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->manifestBundles().empty());
    EXPECT_FALSE(std::filesystem::exists(path("m.json")));
}

// Failing to read says nothing about the content, so the entry stays in place, whereas refused
// content is deleted.
TEST_F(UtilityFiles, LoadFromFileKeepsUnreadableFile) {
    std::filesystem::create_directories(path("dir.json"));
    engine::LogCapture log;
    auto package = Utility::loadFromFile<PackageAssets>(path("dir.json"));
    ASSERT_TRUE(package);
    EXPECT_TRUE(std::filesystem::exists(path("dir.json")));
    EXPECT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
}

// Text has no file to fall back from, so failure gives null here and not a record with defaults.
TEST(LoadFromJson, FailureIsLoggedAndGivesNothing) {
    engine::LogCapture log;
    EXPECT_EQ(Utility::loadFromJson<PackageAssets>("{\"channel\":"), nullptr);
    ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 1u);
    EXPECT_NE(log.texts(engine::LogSeverity::Error)[0].find("PackageAssets"), std::string::npos);

    auto package = Utility::loadFromJson<PackageAssets>(R"({"channel":"gp","data":["h1","h2"]})");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->channel, "gp");
    // contains compares whole strings with regard to case: h2 is listed, H2 is not.
    EXPECT_TRUE(package->contains("h2"));
    EXPECT_FALSE(package->contains("H2"));
}

TEST(Protocol, LocalFilePrefixPerPlatform) {
    engine::EngineRuntime engine;
    struct Case {
        engine::RuntimePlatform platform;
        const char* protocol;
    } cases[] = {
        {engine::RuntimePlatform::OSXEditor, "file://"},  {engine::RuntimePlatform::IPhonePlayer, "file://"},
        {engine::RuntimePlatform::WindowsEditor, "file:///"}, {engine::RuntimePlatform::Android, ""},
        {engine::RuntimePlatform::LinuxPlayer, ""},
    };
    for (const auto& c : cases) {
        engine::Application::setPlatform(c.platform);
        EXPECT_EQ(Utility::getProtocol(), c.protocol) << engine::Application::platformName(c.platform);
        // This value does not follow the runtime platform set above; it is the same in each case.
        EXPECT_EQ(Utility::getPlatform(), Platform::Android);
    }
}

}  // namespace
}  // namespace content::testing
