// Bad sources fail with a message that names the fault and leave nothing behind: no output
// folder, no staging folder, and an earlier pack in the output folder stays as it was.
#include "PackFixture.h"

namespace pack::testing {
namespace {

// One row of the table below: the files to write, and the text the error has to contain.
struct BadSource {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores, as GoogleTest demands.
    const char* name;
    // Keys are paths below the source tree and values are whole file contents. Each row brings its
    // own pack.json, since the test itself writes only Assets/a.txt.
    std::map<std::string, std::string> files;  // written over a small valid tree
    const char* message;                       // part of the error
};

// Builds a description with the single group "base" and the single bundle "main". Both arguments
// are pasted in as raw JSON: assets is a whole list with its brackets, and extra holds further
// top-level keys and must end in a comma, because "groups" follows it directly.
std::string oneBundle(const std::string& assets, const std::string& extra = "") {
    return R"({ "timestamp": "2024-01-01T00:00:00Z", )" + extra +
           R"( "groups": [ { "name": "base", "bundles": [ { "name": "main", "assets": )" + assets + " } ] } ] }";
}

// Builds bundle "one" in group "base" and bundle "two" in group "more", each with its own raw JSON
// list, for faults that only show between groups.
std::string twoGroups(const std::string& first, const std::string& second) {
    return R"({ "timestamp": "2024-01-01T00:00:00Z", "groups": [
        { "name": "base", "bundles": [ { "name": "one", "assets": )" + first + R"( } ] },
        { "name": "more", "bundles": [ { "name": "two", "assets": )" + second + R"( } ] } ] })";
}

const BadSource badSources[] = {
    {"MissingFile", {{"pack.json", oneBundle(R"(["Assets/a.txt", "Assets/gone.txt"])")}},
     R"(groups[0].bundles[0]: the file "Assets/gone.txt" is missing)"},
    {"PatternMatchingNothing", {{"pack.json", oneBundle(R"(["Assets/*.png"])")}}, R"(the pattern "Assets/*.png" matches no file)"},
    {"AddressInTwoGroups", {{"pack.json", twoGroups(R"(["Assets"])", R"(["Assets/a.txt"])")}},
     R"(Assets/a.txt is in two groups: bundle "one" of group "base" (pattern "Assets") and bundle "two" of group "more")"},
    {"AddressInTwoBundles",
     {{"pack.json", R"({ "timestamp": 0, "groups": [ { "name": "base", "bundles": [
        { "name": "one", "assets": ["Assets/a.txt"] }, { "name": "two", "assets": ["Assets/**"] } ] } ] })"}},
     "Assets/a.txt is in two bundles"},
    {"TemplateCycle",
     {{"pack.json", oneBundle(R"(["Assets"])")},
      {"Assets/A.prefab", R"({ "children": [ { "template": "Assets/B.prefab" } ] })"},
      {"Assets/B.prefab", R"({ "children": [ { "children": [ { "template": "Assets/A.prefab" } ] } ] })"}},
     "dependency cycle in templates: Assets/A.prefab -> Assets/B.prefab -> Assets/A.prefab"},
    {"TemplateInsideItself",
     {{"pack.json", oneBundle(R"(["Assets"])")}, {"Assets/A.prefab", R"({ "children": [ { "template": "Assets/A.prefab" } ] })"}},
     "dependency cycle in templates: Assets/A.prefab -> Assets/A.prefab"},
    {"ReferenceCycle",
     {{"pack.json", oneBundle(R"(["Assets"])")},
      {"Assets/x.asset", R"({ "type": "Config", "properties": { "next": { "asset": "Assets/y.asset" } } })"},
      {"Assets/y.asset", R"({ "type": "Config", "properties": { "next": { "asset": "Assets/x.asset" } } })"}},
     "dependency cycle: Assets/x.asset -> Assets/y.asset -> Assets/x.asset"},
    {"ReferenceToWhatIsNotPacked",
     {{"pack.json", oneBundle(R"(["Assets/x.asset"])")},
      {"Assets/x.asset", R"({ "type": "Config", "properties": { "icon": { "asset": "Assets/a.txt" } } })"}},
     "Assets/x.asset references Assets/a.txt, which is not packed"},
    {"ReferenceAcrossGroups",
     {{"pack.json", twoGroups(R"(["Assets/x.asset"])", R"(["Assets/a.txt"])")},
      {"Assets/x.asset", R"({ "type": "Config", "properties": { "icon": { "asset": "Assets/a.txt" } } })"}},
     R"(Assets/x.asset references Assets/a.txt, which is in group "more")"},
    {"NestingSomethingElse",
     {{"pack.json", oneBundle(R"(["Assets"])")}, {"Assets/A.prefab", R"({ "children": [ { "template": "Assets/a.txt" } ] })"}},
     R"(Assets/A.prefab: children[0].template: "Assets/a.txt" is not a template)"},
    {"PatternLeavingTheTree", {{"pack.json", oneBundle(R"(["Assets/../../secret.txt"])")}},
     "is not a path inside the source tree"},
    {"AbsolutePattern", {{"pack.json", oneBundle(R"(["/etc/passwd"])")}}, "is not a path inside the source tree"},
    {"TraversalBundleName",
     {{"pack.json", R"({ "timestamp": 0, "groups": [ { "name": "base", "bundles": [ { "name": "../evil", "assets": ["Assets"] } ] } ] })"}},
     R"(the bundle name "../evil" is not a plain file name)"},
    {"TraversalGroupName",
     {{"pack.json", R"({ "timestamp": 0, "groups": [ { "name": "a/../../b", "bundles": [ { "name": "x", "assets": ["Assets"] } ] } ] })"}},
     "is not a plain file name"},
    {"TraversalChannel", {{"pack.json", oneBundle(R"(["Assets"])", R"("channel": "../up",)")}},
     R"(channel: the channel "../up" is not a plain folder name)"},
    {"TraversalScriptsRoot", {{"pack.json", oneBundle(R"(["Assets"])", R"("scripts": { "root": "../lua" },)")}},
     "is not a folder inside the source tree"},
    {"TwoFilesForOneAddress",
     {{"pack.json", oneBundle(R"(["Assets"])")},
      {"Assets/Libraries/LuaScripts_64/main.lua", "return 1"},
      {"Assets/Libraries/LuaScripts_64/main.bytes", "compiled elsewhere"}},
     "the address Assets/Libraries/LuaScripts_64/main.bytes comes from two files"},
    {"LuaSyntaxError",
     {{"pack.json", oneBundle(R"(["Assets"])")}, {"Assets/Libraries/LuaScripts_64/ui/login.lua", "local x = \nlocal = 1\n"}},
     "Assets/Libraries/LuaScripts_64/ui/login.lua: ui/login:2:"},
    {"DescriptionNotJson", {{"pack.json", "{\n  \"timestamp\": 0,\n  \"groups\": [ }\n"}}, "pack.json:3:"},
    {"MisspeltKey", {{"pack.json", oneBundle(R"(["Assets"])", R"("hotUpdte": false,)")}}, R"(unknown key "hotUpdte")"},
    {"NoTimestamp", {{"pack.json", R"({ "groups": [ { "name": "b", "bundles": [ { "name": "x", "assets": ["Assets"] } ] } ] })"}},
     R"(the key "timestamp" is required)"},
    {"UnknownPackType",
     {{"pack.json", R"({ "timestamp": 0, "groups": [ { "name": "b", "bundles": [ { "name": "x", "assets": ["Assets"], "packType": "Big" } ] } ] })"}},
     R"(unknown pack type "Big")"},
    {"BundleNameTakenAcrossGroups", {{"pack.json", R"({ "timestamp": 0, "groups": [
        { "name": "one", "bundles": [ { "name": "ui", "assets": ["Assets/a.txt"] } ] },
        { "name": "two", "bundles": [ { "name": "UI", "assets": ["Assets/b.txt"] } ] } ] })"},
                                     {"Assets/b.txt", "b"}},
     R"(the bundle name "UI" is taken)"},
    {"TwoLabels", {{"pack.json", oneBundle(R"(["Assets"])", R"("labels": { "one": ["Assets/*"], "two": ["Assets/a.txt"] },)")}},
     R"(Assets/a.txt gets two labels, "one" and "two")"},
    {"RuleMatchingNoPackedFile",
     {{"pack.json", oneBundle(R"(["Assets/a.txt"])", R"("addressModes": { "LoadByPath": ["Assets/b.txt"] },)")}, {"Assets/b.txt", "b"}},
     R"(addressModes.LoadByPath: the pattern "Assets/b.txt" matches no packed file)"},
    {"BadTemplateKey", {{"pack.json", oneBundle(R"(["Assets"])")}, {"Assets/A.prefab", R"({ "children": [ { "postion": [1, 2, 3] } ] })"}},
     R"(Assets/A.prefab: children[0]: unknown key "postion")"},
    {"BadPropertyValue",
     {{"pack.json", oneBundle(R"(["Assets"])")}, {"Assets/A.prefab", R"({ "components": [ { "type": "Properties", "properties": { "at": [1, 2] } } ] })"}},
     "components[0].properties.at: a list needs its type"},
    {"TemplateNotJson", {{"pack.json", oneBundle(R"(["Assets"])")}, {"Assets/A.prefab", "{ \"name\": }"}}, "Assets/A.prefab:1:"},
};

// PackTest supplies the source tree and the pack() call, and the parameter interface supplies the
// row. GoogleTest makes a new fixture object for each row.
class BadSources : public PackTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(BadSources, FailWithAClearMessageAndWriteNothing) {
    // This comes first so that a row may overwrite the file; rows also use it as an ordinary asset
    // to reference or match.
    write("Assets/a.txt", "a");
    for (const auto& [path, bytes] : GetParam().files) write(path, bytes);
    PackResult result = pack();
    EXPECT_FALSE(result.ok);
    // The whole error is printed on a mismatch, as find alone would only report a position.
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << "one line";
    // Only the sources may remain: an output folder or a staging folder next to them would appear
    // in this list.
    EXPECT_EQ(besideOutput(), std::vector<std::string>{"src"});
}

// The generator turns each row's name into the test name, so a failure reads Packer/BadSources
// with the fault at its end instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Packer, BadSources, ::testing::ValuesIn(badSources),
                         [](const auto& info) { return std::string(info.param.name); });

// The first pack succeeds and is kept as a snapshot of paths and bytes; the second must fail
// without touching any of it.
TEST_F(PackTest, AFailedPackLeavesTheEarlierPackAsItWas) {
    useFixture("sample");
    ASSERT_TRUE(pack().ok);
    auto before = readFolder(output());
    // The sample's Knight prefab already leads to Sword, so making Sword nest Knight closes a
    // cycle.
    write("Assets/Prefabs/Sword.prefab", R"({ "children": [ { "template": "Assets/Prefabs/Knight.prefab" } ] })");
    PackResult result = pack();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("dependency cycle in templates"), std::string::npos) << result.error;
    EXPECT_EQ(readFolder(output()), before);
    // The output folder from the first pack is still there, and the failed one has left no staging
    // folder beside it.
    EXPECT_EQ(besideOutput(), (std::vector<std::string>{"out", "src"}));
}

// Packing replaces the whole output folder, so a folder that does not come from an earlier pack is
// refused; otherwise the user's own files in it would be lost. The sources are good here, which
// leaves the folder as the only reason to fail.
TEST_F(PackTest, AFolderThatNoPackWroteIsNotReplaced) {
    useFixture("sample");
    writeBytes(output() / "notes.txt", "mine");
    PackResult result = pack();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("was not written by gamehost pack"), std::string::npos) << result.error;
    EXPECT_EQ(readFolder(output()), (std::map<std::string, std::string>{{"notes.txt", "mine"}}));
}

// Both directions are refused. An output inside the sources would mix products with inputs, and an
// output that holds the sources would take them along when it is replaced.
TEST_F(PackTest, TheOutputCannotLieInsideTheSourcesOrHoldThem) {
    useFixture("sample");
    PackResult inside = packInto(source() / "out");
    EXPECT_NE(inside.error.find("lies inside the source tree"), std::string::npos) << inside.error;
    // root_ is the folder above the source tree, so it is passed straight to packContent as the
    // output.
    PackResult holding = packContent({source().string(), root_.string(), {}}, LuaScripts());
    EXPECT_NE(holding.error.find("holds the source tree"), std::string::npos) << holding.error;
    // The refusal has to come before anything is removed, so the description must still exist.
    EXPECT_TRUE(fs::exists(source() / "pack.json"));
}

// The pattern "Assets" takes in the whole folder, links included, so a link could otherwise carry
// a file from outside into a bundle. What counts is where the link leads, not where it lies.
TEST_F(PackTest, LinksLeavingTheSourcesAreRefused) {
    write("pack.json", oneBundle(R"(["Assets"])"));
    write("Assets/a.txt", "a");
    // The target sits beside the source tree, not in it.
    writeBytes(root_ / "private.txt", "secret");
    fs::create_symlink(root_ / "private.txt", source() / "Assets/leak.txt");
    PackResult result = pack();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Assets/leak.txt: the link points outside the source tree"), std::string::npos)
        << result.error;
    // A link that stays inside is an ordinary file.
    fs::remove(source() / "Assets/leak.txt");
    // The first argument is the target and the second is the new link. With the outward link
    // removed and this one in its place, the same description packs.
    fs::create_symlink(source() / "Assets/a.txt", source() / "Assets/again.txt");
    EXPECT_TRUE(pack().ok);
}

}  // namespace
}  // namespace pack::testing
