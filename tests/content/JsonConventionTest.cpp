// The catalogue's JSON convention, shared by every record: declaration order on writing;
// defaults for missing keys, unknown keys skipped, strict types on reading; hostile text
// fails with a reason and never crashes.
#include <gtest/gtest.h>

#include "content/catalogue/LabelAssets.h"
#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "content/config/AppVersion.h"
#include "content/config/Json.h"
#include "content/config/LauncherParam.h"

namespace content {
namespace {

// The record type must be named by the caller, since the text does not determine it. The record is
// new on each call, so one refused text cannot affect the next.
template <class T>
std::string parseError(std::string_view text) {
    T record;
    std::string error;
    EXPECT_FALSE(json::fromJson(text, record, error)) << text;
    return error;
}

// The comparisons are on whole strings, so renaming, reordering or adding a written field, or
// changing its default, fails here.
TEST(JsonConvention, DefaultsAreWrittenInDeclarationOrder) {
    EXPECT_EQ(json::toJson(UpdateInfo{}),
              R"({"file":"","hash":"","size":0,"version":"","downloadURL":"","playerDownloadURL":""})");
    EXPECT_EQ(json::toJson(Versions{}), R"({"versionHeader":"","versions":[],"timestamp":0})");
    EXPECT_EQ(json::toJson(Version{}), R"({"maxVer":"","minVer":0,"name":"","file":"","hash":"","size":0})");
    EXPECT_EQ(json::toJson(ManifestBundle{}),
              R"({"bundleName":"","hash":"","size":0,"depends":[],"file":"","buildPath":0,"packType":""})");
    // addressMode is written as its number; the default 1 is EAddressMode::LoadByName.
    EXPECT_EQ(json::toJson(ManifestAsset{}),
              R"({"id":0,"path":"","bundleIndex":0,"depends":[],"addressMode":1,"label":"","buildPath":0})");
    EXPECT_EQ(json::toJson(PackageAssets{}),
              R"({"channel":"","updateInfoURL":"","downloadURL":"","offlineMode":false,"maxRetryTimes":0,)"
              R"("maxDownloads":0,"version":"","data":[],"hotUpdate":true,"encry":false})");
    EXPECT_EQ(json::toJson(LauncherParam{}), R"({"release":false,"aab":false,"channel":"taptap","unZipSize":0})");
    EXPECT_EQ(json::toJson(AppVersion{}), R"({"version":"0.0.1"})");
    Manifest manifest;
    EXPECT_EQ(json::toJson(manifest), R"({"manifestBundles":[],"ManifestAssets":[]})");
    LabelAssets labels;
    EXPECT_EQ(json::toJson(labels), R"({"assets":[]})");
}

// The first two parts go from text to record and back to text; the last goes from record to text
// and back.
TEST(JsonConvention, ReadThenWriteIsByteForByte) {
    // The text must already have declaration order and no spaces, because toJson writes that form
    // whatever the input looked like.
    const std::string text =
        R"({"versionHeader":"1.2","versions":[{"maxVer":"3","minVer":7,"name":"UI","file":"ui_ab_3.7.json",)"
        R"("hash":"ab","size":67108864}],"timestamp":-5})";
    Versions versions;
    std::string error;
    ASSERT_TRUE(json::fromJson(text, versions, error)) << error;
    EXPECT_EQ(versions.versions()[0]->size, 67108864u);
    EXPECT_EQ(versions.timestamp, -5);
    EXPECT_EQ(json::toJson(versions), text);
    // The size is 2^64 - 1. It would lose its low digits if numbers passed through a double on the
    // way.
    const std::string info =
        R"({"file":"versions_1.2.7.json","hash":"ab","size":18446744073709551615,"version":"","downloadURL":"",)"
        R"("playerDownloadURL":""})";
    UpdateInfo updateInfo;
    ASSERT_TRUE(json::fromJson(info, updateInfo, error)) << error;
    EXPECT_EQ(updateInfo.size, UINT64_MAX);
    EXPECT_EQ(json::toJson(updateInfo), info);

    PackageAssets package;
    package.version = "中文 \"quoted\"\n\\ \x01";
    // The version mixes multi-byte characters, quotes, a newline, a backslash and the control byte
    // 1. Only the value read back is compared, so the writer stays free in how it escapes them.
    std::string written = json::toJson(package);
    PackageAssets back;
    ASSERT_TRUE(json::fromJson(written, back, error)) << error;
    EXPECT_EQ(back.version, package.version);
}

// An empty sha256 or publisherKeys leaves its key out. When given, sha256 comes straight after
// hash and publisherKeys comes last.
TEST(JsonConvention, OptionalKeysAreWrittenOnlyWhenGivenAndReadInAnyPlace) {
    // Signed builds add a SHA-256 beside each MD5 and the launcher parameters' keys; without
    // them the bytes are those of the defaults above.
    UpdateInfo info;
    info.hash = "ab";
    info.sha256 = "cd";
    EXPECT_EQ(json::toJson(info),
              R"({"file":"","hash":"ab","sha256":"cd","size":0,"version":"","downloadURL":"","playerDownloadURL":""})");
    ManifestBundle bundle;
    bundle.sha256 = "ef";
    EXPECT_EQ(json::toJson(bundle),
              R"({"bundleName":"","hash":"","sha256":"ef","size":0,"depends":[],"file":"","buildPath":0,"packType":""})");
    LauncherParam param;
    param.publisherKeys = {"ed25519:00"};
    EXPECT_EQ(json::toJson(param),
              R"({"release":false,"aab":false,"channel":"taptap","unZipSize":0,"publisherKeys":["ed25519:00"]})");

    // sha256 stands before hash here, the reverse of the written order. The entry names no file
    // and still loads, because the file name check belongs to the enclosing Versions.
    Version version;
    std::string error;
    ASSERT_TRUE(json::fromJson(R"({"size":3,"sha256":"99","name":"a","hash":"11"})", version, error)) << error;
    EXPECT_EQ(version.sha256, "99");
    EXPECT_EQ(version.hash, "11");
    EXPECT_EQ(version.size, 3u);
}

TEST(JsonConvention, MissingKeysKeepDefaultsUnknownKeysAreSkipped) {
    Manifest manifest;
    std::string error;
    // The skipped value contains its own ManifestAssets key holding a number. Skipping must pass
    // over the whole nested value: matching that inner key would break the load or the count
    // below.
    ASSERT_TRUE(json::fromJson(R"({"extra":{"deep":[[{"ManifestAssets":[1]}],null]},
        "manifestBundles":[{"file":"b.bundle","unknown":[1,{"x":"y"}]}],
        "ManifestAssets":[{"path":"a.prefab","new":true}]})",
                               manifest, error))
        << error;
    ASSERT_EQ(manifest.ManifestAssets().size(), 1u);
    const ManifestAsset& asset = manifest.ManifestAssets()[0];
    EXPECT_EQ(asset.addressMode, EAddressMode::LoadByName);
    // Position 0 is valid only because the text also lists one bundle.
    EXPECT_EQ(asset.bundleIndex, 0);
    EXPECT_TRUE(asset.depends.empty());
    EXPECT_EQ(manifest.manifestBundles()[0].size, 0u);

    PackageAssets package;
    ASSERT_TRUE(json::fromJson(R"({"channel":"gp"})", package, error));
    // The two flags have opposite defaults, so both a lost true and a stray true would show.
    EXPECT_TRUE(package.hotUpdate);
    EXPECT_FALSE(package.encry);
}

// Null counts as a missing key. A repeated array key replaces the earlier array and does not
// append: [1,2] followed by [3] leaves {3}.
TEST(JsonConvention, NullKeepsDefaultAndRepeatedKeyKeepsLaterValue) {
    ManifestAsset asset;
    std::string error;
    ASSERT_TRUE(json::fromJson(R"({"addressMode":null,"depends":[1,2],"depends":[3],"label":"a","label":"b"})", asset,
                               error))
        << error;
    EXPECT_EQ(asset.addressMode, EAddressMode::LoadByName);
    EXPECT_EQ(asset.depends, std::vector<int32_t>{3});
    EXPECT_EQ(asset.label, "b");
}

// A wrong kind of value and a number outside the range give different reasons. 2147483648 is one
// above the largest 32-bit integer and -2147483649 one below the smallest, so both are integers
// that merely do not fit.
TEST(JsonConvention, ValuesOfTheWrongTypeOrRangeAreRefused) {
    struct Case {
        const char* text;
        // Matched as a part of the error, so a case may give only the words that matter to it.
        const char* reason;
    } cases[] = {
        {R"({"id":"1"})", "ManifestAsset.id: expected a 32-bit integer"},
        {R"({"id":1.5})", "ManifestAsset.id: expected a 32-bit integer"},
        {R"({"id":2147483648})", "ManifestAsset.id: number out of range"},
        {R"({"id":-2147483649})", "ManifestAsset.id: number out of range"},
        {R"({"path":1})", "ManifestAsset.path: expected a string"},
        {R"({"path":["a"]})", "ManifestAsset.path: expected a string"},
        {R"({"depends":[1,"2"]})", "ManifestAsset.depends: an element does not fit an array of 32-bit integers"},
        {R"({"depends":[1,null]})", "null inside the array"},
        {R"({"depends":[[1]]})", "ManifestAsset.depends: an element does not fit"},
        {R"({"depends":{"a":1}})", "ManifestAsset.depends: expected an array of 32-bit integers"},
        {R"({"addressMode":true})", "ManifestAsset.addressMode: expected a 32-bit integer"},
    };
    for (const auto& c : cases) {
        std::string error = parseError<ManifestAsset>(c.text);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    // maxDownloads takes 0 to 255, so 256 and -1 are the nearest values on either side that must
    // be refused.
    EXPECT_NE(parseError<PackageAssets>(R"({"maxDownloads":256})").find("PackageAssets.maxDownloads: number out of range"),
              std::string::npos);
    EXPECT_NE(parseError<PackageAssets>(R"({"maxDownloads":-1})").find("out of range"), std::string::npos);
    // size is unsigned; -1 must be refused and not wrap round to 2^64 - 1.
    EXPECT_NE(parseError<UpdateInfo>(R"({"size":-1})").find("UpdateInfo.size: number out of range"), std::string::npos);
    // 9223372036854775808 is 2^63, one more than a signed 64-bit timestamp can hold.
    EXPECT_NE(parseError<Versions>(R"({"timestamp":9223372036854775808})").find("out of range"), std::string::npos);
    EXPECT_NE(parseError<Versions>(R"({"versions":[1]})").find("Versions.versions: an element does not fit"),
              std::string::npos);
}

TEST(JsonConvention, TextIsTakenAsBytes) {
    // Names are compared and joined, never decoded: bytes that are not UTF-8 pass through.
    Versions versions;
    std::string error;
    // The bytes ff and fe cannot occur in valid UTF-8, so a reader that checked or repaired the
    // encoding would fail or change them.
    ASSERT_TRUE(json::fromJson("{\"versionHeader\":\"\xff\xfe\"}", versions, error)) << error;
    EXPECT_EQ(versions.versionHeader, "\xff\xfe");
}

TEST(JsonConvention, HostileTextFailsWithAReason) {
    // The last entry is the one text that must load, and the loop finds it by position, so new
    // failing cases go before it. The entry with a zero byte has a complete object in front of it:
    // a reader that stopped at the zero would accept it. The runs of 100000 brackets would exhaust
    // the stack of a reader that recursed once per level without a limit.
    const std::string cases[] = {
        "",
        "   ",
        "{",
        "{\"versionHeader\":\"1.0\",\"versions\":[{\"name\":\"a\"",  // truncated
        "[]",
        "\"text\"",
        "42",
        "null",
        "{} {}",
        std::string("{\"versionHeader\":\"a\"}") + std::string(1, '\0') + "{",
        "{\"versionHeader\":\"\\ud800\"}",  // lone surrogate
        "{\"timestamp\":1e400}",
        "{\"timestamp\":NaN}",
        "{'versionHeader':'1'}",
        std::string(100000, '['),
        "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}",  // deep but valid, skipped
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Versions versions;
        std::string error;
        bool ok = json::fromJson(cases[i], versions, error);
        // The deep value sits under an unknown key, so it is skipped and the record keeps its
        // defaults.
        if (i == std::size(cases) - 1) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok) << "case " << i;
            // A failure with no reason would leave the caller nothing to log.
            EXPECT_FALSE(error.empty()) << "case " << i;
        }
    }
}

}  // namespace
}  // namespace content
