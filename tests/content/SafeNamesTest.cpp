// Names from catalogue files never lead outside the directory they are joined to.
#include <gtest/gtest.h>

#include "content/catalogue/Manifest.h"
#include "content/catalogue/PackageAssets.h"
#include "content/catalogue/UpdateInfo.h"
#include "content/catalogue/Versions.h"
#include "content/config/Json.h"
#include "content/config/LauncherParam.h"
#include "content/config/SafeFileName.h"

namespace content {
namespace {

// Dots are refused only when they make up a whole segment, so "..bundle" and "a..b" pass. Empty
// segments, backslashes, colons, question marks, hash signs and control characters are refused
// anywhere in these names.
TEST(SafeFileName, OnlyRelativeNamesWithoutDotSegments) {
    struct Case {
        // A std::string, not a C string, so the name with a zero byte keeps all three of its bytes
        // and is not cut down to "a".
        std::string name;
        bool safe;
    } cases[] = {
        {"ui_abc_1.2.json", true},
        {"bundles/ui/main.bundle", true},
        {"..bundle", true},
        {"a..b", true},
        {"名字.bundle", true},
        {"", false},
        {"..", false},
        {".", false},
        {"../../x", false},
        {"a/../../x", false},
        {"a/./b", false},
        {"a/", false},
        {"a//b", false},
        {"/etc/passwd", false},
        {"..\\x", false},
        {"C:x", false},
        {"http://evil/x", false},
        {"a?b", false},
        {"a#b", false},
        {"a\nb", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) EXPECT_EQ(isSafeFileName(c.name), c.safe) << c.name;

    // A channel may be empty, which a file name may not, and it must be a single segment: "a/b"
    // would pass as a file name.
    EXPECT_TRUE(isSafeChannel(""));
    EXPECT_TRUE(isSafeChannel("taptap"));
    EXPECT_FALSE(isSafeChannel("a/b"));
    EXPECT_FALSE(isSafeChannel(".."));
}

// The check has to happen inside fromJson itself, so a caller cannot obtain the record without it.
template <class T>
void expectRefused(const std::string& text, const std::string& reason) {
    T record;
    std::string error;
    EXPECT_FALSE(json::fromJson(text, record, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
}

TEST(SafeFileName, CataloguesNamingUnsafeFilesDoNotLoad) {
    expectRefused<Versions>(R"({"versions":[{"name":"a","file":"../../x"}]})",
                            "Versions: version 0 has an unsafe file name \"../../x\"");
    // A version with no file key is treated as having an empty name.
    expectRefused<Versions>(R"({"versions":[{"name":"a"}]})", "unsafe file name \"\"");
    // The first bundle is fine; the message counts from 0 and so names bundle 1.
    expectRefused<Manifest>(R"({"manifestBundles":[{"file":"ok"},{"file":"/abs"}]})",
                            "Manifest: bundle 1 has an unsafe file name \"/abs\"");
    expectRefused<UpdateInfo>(R"({"file":"../versions.json"})", "UpdateInfo: unsafe file name");
    expectRefused<PackageAssets>(R"({"channel":"../.."})", "PackageAssets: unsafe channel");
    expectRefused<LauncherParam>(R"({"channel":"a/b"})", "LauncherParam: unsafe channel");

    UpdateInfo info;
    std::string error;
    EXPECT_TRUE(json::fromJson(R"({"hash":"x"})", info, error)) << error;  // no file named: the caller's default
}

}  // namespace
}  // namespace content
