// URL and form text: what reaches the server must decode back to exactly what was given.
#include <gtest/gtest.h>

#include "engine/web/WebForm.h"
#include "engine/web/WebUrl.h"

namespace {

// One input with its expected query and form encodings. Among the cases below the two differ only
// for a space: "%20" in a query, "+" in a form.
struct EscapeCase {
    const char* input;
    const char* component;
    const char* form;
};

TEST(WebUrl, ComponentsAreEscapedForQueriesAndForms) {
    const EscapeCase cases[] = {
        {"abc-._~XYZ019", "abc-._~XYZ019", "abc-._~XYZ019"},
        {"a b", "a%20b", "a+b"},
        {"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
        {"100%+?#/", "100%25%2B%3F%23%2F", "100%25%2B%3F%23%2F"},
        {"\xE4\xB8\xAD", "%E4%B8%AD", "%E4%B8%AD"},
        {"", "", ""},
    };
    // Text outside ASCII is escaped byte by byte, so the three UTF-8 bytes E4 B8 AD become three
    // escapes.
    for (const auto& c : cases) {
        EXPECT_EQ(engine::escapeUrlComponent(c.input), c.component) << c.input;
        EXPECT_EQ(engine::escapeFormComponent(c.input), c.form) << c.input;
    }
}

TEST(WebUrl, FormKeepsFieldOrderAndEncodesEachPart) {
    engine::WebForm form;
    EXPECT_EQ(form.encoded(), "");
    form.add("name", "a b&c");
    form.add("n=1", "");
    form.add("name", "2");
    // Keys are escaped like values, an empty value keeps its "=", and a repeated key stays a
    // separate field in its original place.
    EXPECT_EQ(form.encoded(), "name=a+b%26c&n%3D1=&name=2");
}

struct UrlCase {
    const char* input;
    const char* url;
    bool local;
};

TEST(WebUrl, RequestUrlsAcceptPlainPathsAndRawFileUrls) {
    // A "#" in a plain path becomes "%23", or it would start a fragment. Dot segments are
    // resolved, escapes already in a file URL stay as they are, and the scheme matches in either
    // case.
    const UrlCase cases[] = {
        {"http://host/a b?x=1", "http://host/a b?x=1", false},  // remote URLs are the caller's
        {"https://host/p", "https://host/p", false},
        {"/pkg dir/Bundles/#1/versions.json", "file:///pkg%20dir/Bundles/%231/versions.json", true},
        {"/a/./b/../c.json", "file:///a/c.json", true},
        {"file:///pkg dir/v.json", "file:///pkg%20dir/v.json", true},
        {"file:///already%20escaped", "file:///already%20escaped", true},
        {"FILE:///x y", "file:///x%20y", true},
        {"", "", false},
    };
    for (const auto& c : cases) {
        const auto result = engine::normalizeRequestUrl(c.input);
        EXPECT_EQ(result.url, c.url) << c.input;
        EXPECT_EQ(result.local, c.local) << c.input;
    }
}

TEST(WebUrl, FileUrlFromPathEscapesPercentSoTheNameSurvives) {
    // A path is a literal name, so its "%" becomes "%25" and "50%20off" turns into "50%2520off".
    // An existing file URL is treated differently by normalizeRequestUrl, which keeps "%20".
    EXPECT_EQ(engine::fileUrlFromPath("/data/50%20off/a.json"), "file:///data/50%2520off/a.json");
    EXPECT_EQ(engine::fileUrlFromPath("/data/\xC3\xA9t\xC3\xA9"), "file:///data/%C3%A9t%C3%A9");
}

}  // namespace
