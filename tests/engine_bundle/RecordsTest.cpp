// The binary records of templates, scenes and data assets, and the writer's refusals:
// what round-trips, and what a decoder of hostile bytes turns down.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>

#include "BundleFixtures.h"
#include "engine/bundle/RecordCodec.h"

using namespace engine;
using testing::HasSubstr;

namespace {

// Values are picked to expose shortcuts in the codec: the count does not fit in 32 bits, and the
// label is given with its length of 9 so that the zero byte in the middle is kept. The rotation
// has unit length.
std::vector<Property> everyValueType() {
    return {{"none", std::monostate{}},
            {"flag", true},
            {"count", int64_t{-9'000'000'000}},
            {"ratio", 0.25},
            {"label", std::string("bytes\0too", 9)},
            {"uv", glm::vec2(1, 2)},
            {"offset", glm::vec3(1, 2, 3)},
            {"plane", glm::vec4(1, 2, 3, 4)},
            {"turn", glm::quat(0.5f, 0.5f, 0.5f, 0.5f)},
            {"tint", Color(0.1f, 0.2f, 0.3f, 0.4f)},
            {"curve", std::vector<float>{0, 0.5f, 1}}};
}

// Objects are Knight 0, Sword 1 and Shield 2, both children under the root. The damage cases below
// address them by these numbers, so new objects belong at the end.
ObjectTreeRecord fullTree() {
    ObjectTreeRecord tree = bundle_test::knightTree();
    // Goes in as the second component of the knight, after Properties, with the flag set to false
    // where Properties has true, so both values are encoded.
    tree.objects[0].components.push_back({"Spinner", false, everyValueType()});
    // The first argument is w, so this is a half turn about x: unit length, and different from the
    // default rotation.
    tree.objects[1].localRotation = glm::quat(0, 1, 0, 0);
    tree.objects[1].localScale = {2, 2, 2};
    tree.add("Shield", 0);
    return tree;
}

}  // namespace

TEST(Records, TreesAndDataRoundTripExactly) {
    const ObjectTreeRecord tree = fullTree();
    ObjectTreeRecord decoded;
    std::string error;
    ASSERT_TRUE(decodeObjectTree(encodeObjectTree(tree), TreeShape::Template, decoded, error)) << error;
    // Compares whole records with no tolerance; the floats must come back bit for bit equal in
    // value, so 0.1f may not pass through a lossy form.
    EXPECT_EQ(decoded, tree);

    const DataRecord data{"Material", everyValueType()};
    DataRecord decodedData;
    ASSERT_TRUE(decodeDataRecord(encodeDataRecord(data), decodedData, error)) << error;
    EXPECT_EQ(decodedData, data);
}

TEST(Records, EveryTruncationAndTrailingByteIsRefused) {
    const std::string tree = encodeObjectTree(fullTree());
    const std::string data = encodeDataRecord({"Sprite", everyValueType()});
    ObjectTreeRecord treeOut;
    DataRecord dataOut;
    std::string error;
    // Decoding as a scene is the looser choice, since a scene may have no roots or several. A
    // refusal therefore comes from the missing bytes and not from the rules for templates.
    for (size_t length = 0; length < tree.size(); ++length)
        ASSERT_FALSE(decodeObjectTree(tree.substr(0, length), TreeShape::Scene, treeOut, error)) << length;
    for (size_t length = 0; length < data.size(); ++length)
        ASSERT_FALSE(decodeDataRecord(data.substr(0, length), dataOut, error)) << length;
    // A decoder that stopped after the last object would accept this, so it must also check that
    // the input is used up.
    EXPECT_FALSE(decodeObjectTree(tree + '\0', TreeShape::Scene, treeOut, error));
    EXPECT_EQ(error, "unexpected bytes after the object tree");
    EXPECT_FALSE(decodeDataRecord(data + '\0', dataOut, error));
}

// Trees that encode (the encoder trusts its caller) but must not decode or be written.
TEST(Records, MisshapenTreesAreRefusedByDecoderAndWriter) {
    struct Case {
        const char* what;
        TreeShape shape;
        // Takes the tree by reference and spoils one thing in it.
        std::function<void(ObjectTreeRecord&)> damage;
        std::string error;
    };
    // A parent must have a lower index than its child, so for object 1 both 2 and 1 are refused;
    // this order also rules out cycles. Root rules depend on the shape: a template needs exactly
    // one. Placement must be finite, and a rotation of length zero has no direction to normalize.
    const Case cases[] = {
        {"forward parent", TreeShape::Scene, [](auto& t) { t.objects[1].parent = 2; }, "bad parent of object 1"},
        {"own parent", TreeShape::Scene, [](auto& t) { t.objects[1].parent = 1; }, "bad parent of object 1"},
        {"second root", TreeShape::Template, [](auto& t) { t.objects[2].parent = -1; },
         "a template has more than one root"},
        {"empty template", TreeShape::Template, [](auto& t) { t.objects.clear(); }, "a template needs a root object"},
        {"layer", TreeShape::Scene, [](auto& t) { t.objects[0].layer = 32; }, "bad layer of object 0"},
        {"nan", TreeShape::Scene, [](auto& t) { t.objects[1].localPosition.x = NAN; }, "bad placement of object 1"},
        {"zero rotation", TreeShape::Scene, [](auto& t) { t.objects[1].localRotation = glm::quat(0, 0, 0, 0); },
         "bad placement of object 1"},
        {"component", TreeShape::Scene, [](auto& t) { t.objects[0].components[0].type.clear(); },
         "bad component type on object 0"},
        {"property", TreeShape::Scene, [](auto& t) { t.objects[0].components[0].properties[0].name.clear(); },
         "bad property name in object 0"},
        {"deep", TreeShape::Template,
         [](auto& t) {
             // The parent is the newest object each time, which makes one chain below Shield.
             // Shield is on level 2 counting the root as 1, so 256 more reach level 258, past the
             // limit of 256.
             for (int i = 0; i < bundle_format::maxHierarchyDepth; ++i) t.add("level", static_cast<int32_t>(t.objects.size() - 1));
         },
         "hierarchy deeper than 256"},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, so that damage does not add up and the expected error is the
        // first one found.
        ObjectTreeRecord tree = fullTree();
        c.damage(tree);
        ObjectTreeRecord out;
        std::string error;
        // Encoding succeeds even for a misshapen tree; the refusal has to come from the decoder.
        EXPECT_FALSE(decodeObjectTree(encodeObjectTree(tree), c.shape, out, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        BundleWriter writer("w");
        EXPECT_FALSE(c.shape == TreeShape::Template ? writer.addTemplate("x", tree) : writer.addScene("x", tree));
        // The writer must find the same fault before a file exists. It may put its own words
        // around the text, hence the substring match.
        EXPECT_THAT(writer.error(), HasSubstr(c.error)) << c.what;
    }
}

TEST(Records, ScenesMayHoldManyRootsOrNone) {
    ObjectTreeRecord scene;
    scene.add("Sun");
    scene.add("Ground");
    // The 1 is the index of Ground, so the scene has two roots and one child.
    scene.add("Rock", 1);
    ObjectTreeRecord out;
    std::string error;
    EXPECT_TRUE(decodeObjectTree(encodeObjectTree(scene), TreeShape::Scene, out, error)) << error;
    EXPECT_TRUE(decodeObjectTree(encodeObjectTree({}), TreeShape::Scene, out, error)) << error;
    // The same bytes that pass as a scene fail as a template because of the second root.
    EXPECT_FALSE(decodeObjectTree(encodeObjectTree(scene), TreeShape::Template, out, error));
}

TEST(Records, AnOutOfRangeBoolIsRefused) {
    std::string bytes = encodeDataRecord({"Flagged", {{"on", true}}});
    // The record ends with the value of its last property, here the single byte of the bool. Only
    // 0 and 1 are valid, so 2 must not be read as true.
    bytes.back() = 2;
    DataRecord out;
    std::string error;
    EXPECT_FALSE(decodeDataRecord(bytes, out, error));
}

TEST(Writer, RefusesWhatTheReaderWouldNotOpen) {
    // The entries cover the kinds that the ownership rules tell apart: a text, a scene, a future
    // owner and its sub-asset.
    BundleWriter writer("w");
    ASSERT_TRUE(writer.addText("a", "1"));
    ASSERT_TRUE(writer.addScene("Assets/S.scene", {}));
    ASSERT_TRUE(writer.addData("atlas", {"Texture", {}}));
    ASSERT_TRUE(writer.addData("atlas/icon", {"Sprite", {}}));
    struct Case {
        std::function<bool(BundleWriter&)> add;
        std::string error;
    };
    // All cases run on the same writer, so a refused call must leave it usable and replace the
    // previous error text. A scene cannot own an asset, and an entry cannot own itself.
    const Case cases[] = {
        {[](auto& w) { return w.addText("a", "2"); }, "duplicate entry name 'a'"},
        {[](auto& w) { return w.addText("", "2"); }, "bad entry name ''"},
        {[](auto& w) { return w.addText(std::string(5000, 'n'), ""); }, "bad entry name"},
        {[](auto& w) { return w.addData("d", {"", {}}); }, "data 'd': bad data type name"},
        {[](auto& w) { return w.setOwner("a", "Assets/S.scene"); }, "'a' cannot be a sub-asset of 'Assets/S.scene'"},
        {[](auto& w) { return w.setOwner("a", "a"); }, "'a' cannot be a sub-asset of 'a'"},
        {[](auto& w) { return w.setOwner("a", "nothing"); }, "setOwner: unknown entry"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.add(writer));
        EXPECT_THAT(writer.error(), HasSubstr(c.error));
    }
    // Has to succeed before the next two checks: they depend on icon being a sub-asset and atlas
    // an owner. Together they keep ownership one level deep.
    ASSERT_TRUE(writer.setOwner("atlas/icon", "atlas"));
    EXPECT_FALSE(writer.setOwner("a", "atlas/icon"));  // owners are main assets
    EXPECT_FALSE(writer.setOwner("atlas", "a"));       // an owner does not become a sub-asset
    // The four entries from the start; none of the refused calls left one behind.
    EXPECT_EQ(writer.entryCount(), 4u);

    // The constructor accepts an empty bundle name, and the refusal comes from build().
    BundleWriter unnamed("");
    std::string bytes;
    EXPECT_FALSE(unnamed.build(bytes));
    EXPECT_EQ(unnamed.error(), "bad bundle name ''");
}
