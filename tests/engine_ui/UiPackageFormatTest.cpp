/*
 * Checks the two halves of the package format: a JSON source is compiled into a description, and
 * the description is parsed back into a structure. The first test takes a source through both
 * steps and looks at names, addresses and texts at the end. The second gives each step input that
 * it must refuse and checks the reported error.
 */
#include <gtest/gtest.h>

#include "engine/ui/UiPackageFormat.h"

using namespace engine::ui;

TEST(UiPackageFormat, ASourceCompilesIntoADescriptionWithContentAddresses) {
    std::string error;
    auto compiled = compilePackageSource(R"({ "dependencies": ["Common"],
        "resources": [ { "name": "atlas0", "file": "atlas0.png" }, { "name": "bgm", "file": "bgm.ogg" } ],
        "components": [ { "name": "Main", "children": [ { "type": "button", "name": "b", "title": "Go", "sound": "bgm" } ] } ] })",
                                         "Main", "Assets/Libraries/UI/Main", error);
    ASSERT_TRUE(compiled) << error;
    auto d = parsePackageDescription(*compiled, error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->name, "Main");
    EXPECT_EQ(d->dependencies, std::vector<std::string>{"Common"});
    ASSERT_EQ(d->resources.size(), 2u);
    // An address is the package's directory plus the file name without its extension, which is
    // kept apart. The two joined give the path of the content.
    EXPECT_EQ(d->resources[0].address + d->resources[0].extension, "Assets/Libraries/UI/Main/atlas0.png");
    EXPECT_EQ(d->resources[1].address + d->resources[1].extension, "Assets/Libraries/UI/Main/bgm.ogg.bytes")
        << "Ogg is packed as bytes";
    EXPECT_EQ(d->components.at(0).children.at(0).text, "Go");
}

// Messages name the place as a path into the JSON, with indices from 0, so
// components[0].children[0] is the first child of the first component.
TEST(UiPackageFormat, FaultsAreRefusedWithTheirPlace) {
    struct Case {
        const char* source;
        const char* error;
    } cases[] = {
        {R"({"components": [)", "not JSON at byte"},
        {R"({"colour": 1})", "unknown key 'colour'"},
        {R"({"dependencies": ["../up"]})", "dependencies[0]: '../up' is not a plain name"},
        {R"({"dependencies": ["A", "A"]})", "dependencies[1]: 'A' is listed twice"},
        {R"({"resources": [{"name": "x", "file": "x.bmp"}]})", "resources[0]: 'x.bmp' is not an image"},
        {R"({"resources": [{"name": "x", "file": "a..b.png"}]})", "resources[0]: the file name 'a..b.png' holds '..'"},
        {R"({"components": [{"name": "M", "children": [{"type": "box", "name": "b"}]}]})",
         "components[0].children[0]: unknown type 'box'"},
        {R"({"components": [{"name": "M", "children": [{"type": "image", "name": "i", "resource": "none"}]}]})",
         "components[0].children[0]: the resource 'none' is not in the package"},
        {R"({"components": [{"name": "M", "children": [{"type": "component", "name": "c", "component": "M"}]}]})",
         "the component 'M' holds itself"},
        {R"({"components": [{"name": "M", "width": -1}]})", "components[0]: a negative size"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(compilePackageSource(c.source, "Main", "UI/Main", error)) << c.source;
        // A part of the message is enough, since some go on with details such as the byte offset.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.source << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(parsePackageDescription(R"({"format": 2, "name": "Main"})", error));
    EXPECT_EQ(error, "not a UI package description of format 1");
    // The text is one byte over the limit and holds nothing but spaces. That the error speaks of
    // the limit shows that the size is checked before the JSON is parsed.
    EXPECT_FALSE(parsePackageDescription(std::string(kMaxDescriptionBytes + 1, ' '), error));
    EXPECT_NE(error.find("more than the limit"), std::string::npos);
}
