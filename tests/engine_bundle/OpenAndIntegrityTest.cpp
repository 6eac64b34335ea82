// Opening bundles: the offset of protected files, the table of contents, and the promise
// that a truncated or damaged file fails to open or fails only the damaged entry.
#include <gmock/gmock.h>

#include <random>

#include "BundleFixtures.h"
#include "engine/bundle/Asset.h"

using namespace engine;
using bundle_test::BundleTest;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Slow reference for the two library forms: CRC-32C one bit at a time, in the reflected form that
// shifts to the right. The sum starts as all ones and is inverted at the end, so empty input gives
// 0.
uint32_t bitwiseCrc(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // When the bit shifted out is 1, the reflected polynomial is folded in; otherwise the
        // shift is all.
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
    }
    return ~crc;
}

// Three text entries and a template, small enough to damage byte by byte.
std::string smallBundle() {
    // The order of the add calls is the order of the table, and a.txt must stay first: the patch
    // offsets in OpenFailuresSayWhy count on its five-letter name and on four entries in total.
    BundleWriter writer("small");
    writer.addText("a.txt", "alpha");
    writer.addText("b.txt", "bravo bravo");
    writer.addTemplate("k.prefab", bundle_test::knightTree());
    writer.addText("c.txt", std::string(40, 'c'));
    return bundle_test::build(writer);
}

}  // namespace

TEST(Crc32c, BothFormsGiveTheStandardSumForEveryLengthAndSplit) {
    // The published check value of CRC-32C. It ties the tests to the standard, so that the library
    // and the reference above cannot agree on a wrong sum.
    EXPECT_EQ(crc32c("123456789"), 0xE3069283u);
    // A fixed seed gives the same bytes on each run, so a failing length can be reproduced.
    std::mt19937 random(7);
    std::string bytes(70, '\0');
    for (auto& c : bytes) c = static_cast<char>(random());
    // Lengths from 0 to 70 leave every possible remainder for blocks of up to 64 bytes, which
    // exercises the tail handling of a form that works in larger steps.
    for (size_t length = 0; length <= bytes.size(); ++length) {
        std::string_view part = std::string_view(bytes).substr(0, length);
        ASSERT_EQ(crc32c(part), bitwiseCrc(part)) << length;
        ASSERT_EQ(bundle_detail::crc32cPortable(part), bitwiseCrc(part)) << length;
        for (size_t split = 0; split <= length; split += 3) {
            // The second argument continues an earlier sum: the sum of the first part, passed in
            // with the second part, must equal the sum over both. Split 0 covers an empty first
            // part and a split at the full length an empty second one.
            ASSERT_EQ(crc32c(part.substr(split), crc32c(part.substr(0, split))), bitwiseCrc(part)) << split;
            ASSERT_EQ(bundle_detail::crc32cPortable(part.substr(split), bundle_detail::crc32cPortable(part.substr(0, split))),
                      bitwiseCrc(part))
                << split;
        }
    }
}

TEST_F(BundleTest, ProtectedFileOpensExactlyAtItsOffset) {
    // Filler that stands in front of the bundle, so the bundle's first byte is at offset 235.
    const std::string prefix(235, '\x5a');
    BundleWriter writer("protected");
    writer.addText("Assets/Lua/main.bytes", "return 1");
    const std::string path = (dir / "protected.bundle").string();
    ASSERT_TRUE(writer.writeFile(path, prefix)) << writer.error();
    // The writer must leave no temporary file beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    struct Case {
        uint64_t offset;
        bool opens;
    };
    // Offset 0 lies in the filler, and 234 and 236 miss the start by one byte on either side. A
    // reader that searched for the beginning would wrongly open these.
    for (Case c : {Case{0, false}, Case{234, false}, Case{236, false}, Case{235, true}}) {
        // open() hands back the reason with the result, so a mismatch can be printed together with
        // the offset tried.
        auto result = AssetBundle::open(path, c.offset);
        ASSERT_EQ(result.bundle != nullptr, c.opens) << c.offset << ": " << result.error;
        if (!result.bundle) continue;
        EXPECT_EQ(result.bundle->bundleName(), "protected");
        EXPECT_EQ(result.bundle->loadAsset<TextAsset>("Assets/Lua/main.bytes")->text(), "return 1");
        result.bundle->unload(true);
    }
}

TEST_F(BundleTest, TableOfContentsNamesEveryEntryWithItsKind) {
    BundleWriter writer("mixed");
    writer.addText("t.json", "{}");
    writer.addScene("Assets/Levels/Town.scene", {});
    writer.addData("s.png/icon", DataRecord{"Sprite", {}});
    auto bundle = AssetBundle::loadFromMemory(bundle_test::build(writer));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->entryCount(), 3u);
    // The scene counts as an entry but is listed among the scene paths, not the asset names; both
    // lists follow the order of adding.
    EXPECT_THAT(bundle->allAssetNames(), ElementsAre("t.json", "s.png/icon"));
    EXPECT_THAT(bundle->allScenePaths(), ElementsAre("Assets/Levels/Town.scene"));
    EXPECT_EQ(bundle->entryKind("s.png/icon"), BundleEntryKind::Data);
    // An unknown name gives an empty optional, so it cannot be confused with a real kind.
    EXPECT_EQ(bundle->entryKind("missing"), std::nullopt);
}

TEST_F(BundleTest, EveryTruncationFailsToOpen) {
    const std::string bytes = smallBundle();
    // Starts at the empty file and stops one byte short of the whole, so every proper prefix is
    // tried.
    for (size_t length = 0; length < bytes.size(); ++length) {
        auto result = AssetBundle::openFromMemory(bytes.substr(0, length));
        ASSERT_FALSE(result.bundle) << length;
    }
    // Twenty bytes cannot hold the header, which has a checksum field at offset 36. With one byte
    // missing at the end, the header is whole and the message can name both sizes.
    EXPECT_THAT(AssetBundle::openFromMemory(bytes.substr(0, 20)).error, HasSubstr("not a bundle file (too short)"));
    EXPECT_THAT(AssetBundle::openFromMemory(bytes.substr(0, bytes.size() - 1)).error,
                HasSubstr("the file is truncated (" + std::to_string(bytes.size() - 1) + " of " +
                          std::to_string(bytes.size()) + " bytes)"));
}

// Flipping any single byte either fails the open, or fails exactly the entry holding it
// while every other entry still loads intact.
TEST_F(BundleTest, AnyDamagedByteFailsTheOpenOrOnlyItsEntry) {
    const std::string good = smallBundle();
    auto reference = AssetBundle::openFromMemory(good).bundle;
    ASSERT_TRUE(reference);
    std::vector<BundleTocEntry> entries = reference->toc().entries();
    std::vector<std::string> names;
    // Copies the names into strings of their own, because they are used after the reference bundle
    // is unloaded.
    for (const auto& entry : entries) names.emplace_back(entry.name);
    // Frees the bundle name; otherwise the opens in the loop would be refused for the duplicate
    // name and counted as damage.
    reference->unload(true);

    int openFailures = 0;
    for (size_t position = 0; position < good.size(); ++position) {
        std::string damaged = good;
        // Flips one bit, so the byte is sure to differ from the good one: 'a' (0x61) becomes 'A'
        // (0x41).
        damaged[position] = static_cast<char>(damaged[position] ^ 0x20);
        auto bundle = AssetBundle::openFromMemory(damaged).bundle;
        if (!bundle) {
            ++openFailures;
            continue;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            // The range is half open: the 5 bytes of a.txt at offset p are p to p + 4, and p + 5
            // no longer belongs to it.
            const bool hit = position >= entries[i].offset && position < entries[i].offset + entries[i].size;
            // tryLoadAsset returns status and text, which lets the test tell a checksum failure
            // from any other.
            auto result = bundle->tryLoadAsset(names[i]);
            if (hit) {
                EXPECT_EQ(result.status, AssetLoadStatus::Failed) << position;
                EXPECT_THAT(result.error, HasSubstr("is corrupt (checksum mismatch)"));
            } else {
                EXPECT_EQ(result.status, AssetLoadStatus::Loaded) << position << " " << names[i];
            }
        }
        // The next round opens a bundle of the same name.
        bundle->unload(true);
    }
    // Positions 0 to offset - 1 make exactly offset failures. A higher count would mean that
    // damage in an entry closed the whole bundle, a lower one that some header or table byte is
    // not covered by a check.
    EXPECT_EQ(static_cast<size_t>(openFailures), entries[0].offset);  // every header and table byte
}

TEST_F(BundleTest, OpenFailuresSayWhy) {
    const std::string good = smallBundle();
    // Changes one byte of a good copy. With reseal the checksums are made to match again, so the
    // change gets past them to the check behind; without it the checksum itself is what should
    // object.
    auto patched = [&](size_t at, char value, bool reseal) {
        std::string bytes = good;
        bytes[at] = value;
        if (reseal) bundle_test::resealHeader(bytes);
        return bytes;
    };
    const std::string missing = (dir / "missing.bundle").string();
    EXPECT_EQ(AssetBundle::open(missing).error,
              "Cannot open bundle file '" + missing + "': No such file or directory");
    const std::string path = writeFile("small.bundle", good);
    // An offset past the end has its own message, so a wrong offset is not reported as a damaged
    // bundle.
    EXPECT_EQ(AssetBundle::open(path, 99999).error,
              "Cannot open bundle file '" + path + "' at offset 99999: the file is shorter than the offset 99999");

    struct Case {
        std::string bytes;
        std::string error;
    };
    // For the name "small" this is the header size + 2 bytes of length + 5 letters.
    const size_t record = bundle_test::firstEntryRecord(good);
    // Offsets count from the entry record, whose first byte is the kind. Four bytes and the five
    // letters of "a.txt" lead to the owner field, so record + 9; the 7 written there matches none
    // of the four entries. Four more bytes pass the owner and eight the next field, and + 3 is the
    // fourth byte of the field after that, where 0x7f makes the value far too large. A change to
    // the record layout or to the first name moves all of these.
    const Case cases[] = {
        {patched(0, 'X', false), "not a bundle file"},
        {patched(8, 2, true), "unsupported bundle format version 2"},
        {patched(10, 1, true), "unsupported bundle features"},
        {patched(12, 9, false), "the header is corrupt"},
        {patched(bundle_format::headerSize + 2, 'S', false), "the table of contents is corrupt"},
        {patched(record, 9, true), "the table of contents is corrupt (entry 0: unknown kind)"},
        // a consistent table that points the first entry's bytes past the end
        {patched(record + 4 + 5 + 4 + 8 + 3, 0x7f, true),
         "the table of contents is corrupt (entry 0: bytes outside the bundle)"},
        {patched(record + 4 + 5, 7, true), "the table of contents is corrupt (entry 0: bad owner)"},
    };
    for (const auto& c : cases) {
        // The second argument is the label that the message shows in place of a path.
        auto result = AssetBundle::openFromMemory(c.bytes, "case");
        EXPECT_FALSE(result.bundle);
        EXPECT_EQ(result.error, "Cannot open bundle file 'case': " + c.error);
    }
}

TEST_F(BundleTest, ConsistentChecksumsOverAMalformedRecordFailThatEntry) {
    BundleWriter writer("forged");
    // Added as text because the writer takes text bytes as they are, whereas addTemplate would
    // check the tree.
    writer.addText("fake.prefab", "\x05\x00\x00\x00garbage");
    writer.addText("fine.txt", "fine");
    std::string bytes = bundle_test::build(writer);
    // The kind is the first byte of the record, and fake.prefab is the first entry. Its contents
    // stay as written, so its own checksum still matches and the refusal must come from the tree
    // decoder.
    bytes[bundle_test::firstEntryRecord(bytes)] = static_cast<char>(BundleEntryKind::Template);
    bundle_test::resealHeader(bytes);

    auto bundle = AssetBundle::loadFromMemory(bytes);
    ASSERT_TRUE(bundle);
    // The bad record costs this one entry: the bundle stays open and fine.txt loads below.
    EXPECT_EQ(bundle->loadAsset("fake.prefab"), nullptr);
    EXPECT_TRUE(log.contains("Bundle 'forged': entry 'fake.prefab' is corrupt (truncated object tree)"));
    EXPECT_EQ(bundle->loadAsset<TextAsset>("fine.txt")->text(), "fine");
}

TEST_F(BundleTest, OneBundleNameIsOpenAtATime) {
    BundleWriter writer("shared_name");
    writer.addText("a.txt", "first");
    const std::string bytes = bundle_test::build(writer);
    auto first = AssetBundle::loadFromMemory(bytes);
    ASSERT_TRUE(first);
    // loadFromMemory gives null and logs the reason, where openFromMemory returns it in the
    // result.
    EXPECT_FALSE(AssetBundle::loadFromMemory(bytes));
    EXPECT_TRUE(log.contains("Cannot open bundle file '<memory>': another bundle named 'shared_name' is open"));
    EXPECT_EQ(AssetBundle::findLoaded("shared_name"), first);

    // Unloading frees the name even though the test still holds the pointer; the object lives on
    // and reports itself closed.
    first->unload(false);
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(AssetBundle::findLoaded("shared_name"), nullptr);
    auto second = AssetBundle::loadFromMemory(bytes);
    ASSERT_TRUE(second);
    // The closed bundle is gone from the list, so the second is its sole member.
    EXPECT_THAT(AssetBundle::allLoaded(), ElementsAre(second));
}

TEST_F(BundleTest, EngineResetClosesEveryBundle) {
    BundleWriter writer("reset_me");
    writer.addTemplate("k.prefab", bundle_test::knightTree());
    auto bundle = AssetBundle::loadFromMemory(bundle_test::build(writer));
    auto knight = bundle->loadAsset("k.prefab");
    restart();
    EXPECT_TRUE(AssetBundle::allLoaded().empty());
    EXPECT_FALSE(bundle->isOpen());
    // The template loaded from the bundle is destroyed too. The pointer held here remains usable
    // for asking so.
    EXPECT_TRUE(knight->isDestroyed());
}
