// The index of assets held by live requests: counts per asset, and entries that stay
// findable as others around them leave (the table shifts runs back and shrinks).
#include <gtest/gtest.h>

#include <array>

#include "content/asset/HeldAssets.h"

namespace {

using content::HeldAssets;

// Stand-ins for asset addresses; the index never reads through them.
std::array<char, 4096> storage;
const engine::Asset* assetAt(size_t i) { return reinterpret_cast<const engine::Asset*>(&storage[i * 8]); }

TEST(HeldAssetsTest, AnAssetIsHeldUntilEveryHolderLetsGo) {
    HeldAssets held;
    held.add(assetAt(1));
    held.add(assetAt(1));
    held.add(assetAt(2));
    held.remove(assetAt(1));
    EXPECT_TRUE(held.contains(assetAt(1)));
    held.remove(assetAt(1));
    EXPECT_FALSE(held.contains(assetAt(1)));
    EXPECT_TRUE(held.contains(assetAt(2)));
    held.remove(assetAt(3));  // never added: no change
    held.add(nullptr);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_FALSE(held.contains(nullptr));
}

TEST(HeldAssetsTest, EntriesStayFindableAsTheTableGrowsAndEmpties) {
    HeldAssets held;
    constexpr size_t kCount = 500;
    for (size_t i = 0; i < kCount; ++i) held.add(assetAt(i));
    for (size_t i = 0; i < kCount; i += 2) held.remove(assetAt(i));
    for (size_t i = 0; i < kCount; ++i) EXPECT_EQ(held.contains(assetAt(i)), i % 2 == 1) << i;
    for (size_t i = 1; i < kCount - 2; i += 2) held.remove(assetAt(i));
    EXPECT_EQ(held.size(), 1u);
    EXPECT_TRUE(held.contains(assetAt(kCount - 1)));
}

}  // namespace
