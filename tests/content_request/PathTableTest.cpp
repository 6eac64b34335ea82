// The flat registry of live requests by path, against a plain map: random files and
// removals (with hashes squeezed into few buckets so that runs wrap around the array and
// removals shift entries back), growth and shrinking, and removal guarded by identity.
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/request/PathTable.h"

namespace content {
namespace {

struct Item {
    std::string path;
};
struct PathOfItem {
    std::string_view operator()(const Item& item) const { return item.path; }
};
using Table = PathTable<Item, PathOfItem>;

// Few distinct hashes, many of them near the top of the array: long runs that wrap.
uint64_t crowdedHash(const std::string& path) { return keyedHash(path) % 7 + 13; }

TEST(PathTable, AgreesWithAMapThroughRandomFilesAndRemovals) {
    Table table;
    std::map<std::string, std::shared_ptr<Item>> reference;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        std::string path = "Assets/p" + std::to_string(random() % 300);
        HashedPath key(path, crowdedHash(path));
        auto found = reference.find(path);
        if (found == reference.end()) {
            auto item = std::make_shared<Item>(Item{path});
            table.insert(key.hash, item);
            reference.emplace(path, item);
        } else if (random() % 2) {
            EXPECT_TRUE(table.erase(key, found->second.get()));
            reference.erase(found);
        }
        ASSERT_EQ(table.size(), reference.size());
        if (step % 1000 == 0) {
            for (const auto& [text, item] : reference) {
                const auto* held = table.find(HashedPath(text, crowdedHash(text)));
                ASSERT_TRUE(held) << text;
                EXPECT_EQ(held->get(), item.get());
            }
            size_t visited = 0;
            table.forEach([&](const Item&) { ++visited; });
            EXPECT_EQ(visited, reference.size());
        }
    }
}

TEST(PathTable, RemovesOnlyTheObjectItHolds) {
    Table table;
    auto filed = std::make_shared<Item>(Item{"Assets/a.png"});
    HashedPath key(filed->path);
    table.insert(key.hash, filed);
    Item other{"Assets/a.png"};
    EXPECT_FALSE(table.erase(key, &other)) << "an object under the same path that is not the filed one";
    EXPECT_FALSE(table.erase(HashedPath("Assets/b.png"), filed.get()));
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.erase(key, filed.get()));
    EXPECT_EQ(table.find(key), nullptr);
    EXPECT_EQ(filed.use_count(), 1) << "the table lets go of what it removed";
}

TEST(PathTable, EmptiedAfterGrowingFindsNothingAndFilesAgain) {
    Table table;
    std::vector<std::shared_ptr<Item>> items;
    for (int i = 0; i < 5000; ++i) {
        items.push_back(std::make_shared<Item>(Item{"Assets/x" + std::to_string(i)}));
        table.insert(keyedHash(items.back()->path), items.back());
    }
    for (const auto& item : items) EXPECT_TRUE(table.erase(HashedPath(item->path), item.get()));
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(HashedPath(items.front()->path)), nullptr);
    table.insert(keyedHash(items.front()->path), items.front());
    EXPECT_EQ(table.find(HashedPath(items.front()->path))->get(), items.front().get());
}

}  // namespace
}  // namespace content
