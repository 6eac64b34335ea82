// Owned state: a part lives while its owner holds it, reaching it without one is a clear
// error, parts go in the reverse of their creation, and a dying part's contents that reach
// back into their own subsystem find it empty and alive.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineRuntime.h"
#include "engine/core/Owned.h"
#include "engine/time/Time.h"

namespace {

struct Tally {
    std::vector<int> items;
};
constinit engine::Owned<Tally> tally{"the tally", "TestOwner"};

std::vector<std::string> gone;

// Leaves the tally's list as it dies, as a request leaves its queue.
struct Item {
    int id;
    ~Item();
};

struct Basket {
    std::vector<std::shared_ptr<Item>> items;
};
constinit engine::Owned<Basket> basket{"the basket", "TestOwner"};

Item::~Item() {
    auto* live = tally.find();
    if (live) std::erase(live->items, id);
    const auto* own = basket.find();
    gone.push_back("item " + std::to_string(id) + (live ? ", " + std::to_string(live->items.size()) + " left" : "") +
                   (own && own->items.empty() ? ", basket empty" : ""));
}

TEST(Owned, APartIsThereWhileItsOwnerHoldsIt) {
    EXPECT_EQ(tally.find(), nullptr);
    try {
        tally.current();
        FAIL() << "no error without an owner";
    } catch (const engine::NoOwnerError& e) {
        EXPECT_STREQ(e.what(), "the tally: used while no TestOwner is alive");
    }
    {
        auto part = tally.create();
        tally.current().items.push_back(1);
        EXPECT_EQ(tally.find()->items.size(), 1u);
        EXPECT_THROW(tally.create(), std::logic_error);  // one owner at a time
    }
    EXPECT_EQ(tally.find(), nullptr);
    auto again = tally.create();
    EXPECT_TRUE(tally.current().items.empty());  // a new owner starts afresh
}

TEST(Owned, PartsGoInReverseAndDyingContentsFindTheirSubsystemEmpty) {
    gone.clear();
    {
        engine::OwnedParts parts;
        parts.add(tally.create());
        parts.add(basket.create());
        for (int id : {1, 2}) {
            tally.current().items.push_back(id);
            basket.current().items.push_back(std::make_shared<Item>(id));
        }
        tally.current().items.push_back(3);
    }
    // The basket went first, emptied before its items died: they found it empty, and the
    // tally alive, and left it.
    EXPECT_EQ(gone, (std::vector<std::string>{"item 1, 2 left, basket empty", "item 2, 1 left, basket empty"}));
    EXPECT_EQ(basket.find(), nullptr);
    EXPECT_EQ(tally.find(), nullptr);
}

TEST(Owned, TheEngineWithoutItsOwnerSaysSo) {
    EXPECT_THROW(engine::Time::time(), engine::NoOwnerError);
    std::optional<engine::EngineRuntime> engine(std::in_place);
    engine::Time::setTimeScale(2);
    engine.reset();
    engine.emplace();
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

}  // namespace
