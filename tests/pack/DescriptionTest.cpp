// Defaults of the build description that change what the package says, and the time forms.
#include <gtest/gtest.h>

#include "compile/BuildDescription.h"
#include "compile/PackError.h"

namespace pack {
namespace {

// Parses a minimal description with further top-level keys in front. The keys are raw JSON and
// must end in a comma, as "timestamp" follows them; an empty string leaves just the required keys.
BuildDescription parseWith(const std::string& keys) {
    return BuildDescription::parse(
        "pack.json", "{ " + keys + R"( "timestamp": 0, "groups": [ { "name": "g", "bundles": [ { "name": "b", "assets": ["A"] } ] } ] })");
}

TEST(BuildDescription, DefaultsSuitAPackageUsedOnItsOwn) {
    BuildDescription plain = parseWith("");
    EXPECT_EQ(plain.channel, "taptap");
    EXPECT_EQ(plain.versionHeader, "1.0");
    EXPECT_EQ(plain.version, "1.0");
    EXPECT_FALSE(plain.hotUpdate) << "no server to ask";
    EXPECT_FALSE(plain.offlineMode);
    EXPECT_FALSE(plain.encry);
    EXPECT_EQ(plain.scripts.root, "Assets/Libraries/LuaScripts_64");
    EXPECT_TRUE(plain.scripts.bytecode);
    EXPECT_TRUE(plain.groups[0].bundles[0].shipped);
    EXPECT_EQ(plain.groups[0].maxVer, "1");

    // An update address alone switches hot updates on, but an explicit false wins over it.
    EXPECT_TRUE(parseWith(R"("updateInfoURL": "http://cdn/updateInfo.json",)").hotUpdate);
    EXPECT_FALSE(parseWith(R"("updateInfoURL": "http://cdn/updateInfo.json", "hotUpdate": false,)").hotUpdate);

    // Each of the two version keys fills in the other: "1.2.9" gives the header its first two
    // parts, "1.2", while a header of "2.1" alone becomes the version too.
    BuildDescription versions = parseWith(R"("version": "1.2.9",)");
    EXPECT_EQ(versions.versionHeader, "1.2");
    EXPECT_EQ(parseWith(R"("versionHeader": "2.1",)").version, "2.1");
    EXPECT_THROW(parseWith(R"("version": "1..2",)"), PackError);
    EXPECT_THROW(parseWith(R"("versionHeader": "v1",)"), PackError);
}

// A Windows file time counts steps of 100 ns from the start of 1601. Up to 1970 that is
// 11644473600 seconds, times 10000000 gives 116444736000000000.
TEST(BuildDescription, TimesAreUtcWindowsFileTimes) {
    struct Case {
        const char* text;
        std::optional<int64_t> fileTime;
    };
    // The refused forms include 29 February in a year without one, hour 24, a missing T or Z, a
    // time before 1601 and a sign in place of a digit.
    const Case cases[] = {
        {"1601-01-01T00:00:00Z", 0},
        {"1970-01-01T00:00:00Z", 116444736000000000},
        {"2024-02-29T23:59:59Z", 133537247990000000},
        {"2024-05-01T12:00:00Z", 133590384000000000},
        {"2023-02-29T00:00:00Z", std::nullopt},
        {"2024-05-01 12:00:00Z", std::nullopt},
        {"2024-05-01T12:00:00", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"1600-12-31T23:59:59Z", std::nullopt},
        {"+024-05-01T12:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseUtcTime(c.text), c.fileTime) << c.text;
    auto description = BuildDescription::parse(
        "pack.json", R"({ "timestamp": "1970-01-01T00:00:00Z", "groups": [ { "name": "g", "bundles": [ { "name": "b", "assets": ["A"] } ] } ] })");
    // The description takes a time text as well as the plain number used in parseWith.
    EXPECT_EQ(description.timestamp, 116444736000000000);
}

}  // namespace
}  // namespace pack
