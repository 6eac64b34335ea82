// UtilProxy's pass-throughs to the UI toolkit: the default font, and a change of language
// from a text asset, which re-translates every loaded package's items only when the file
// was taken.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/bundle/Asset.h"
#include "engine/core/Destroy.h"
#include "engine/ui/UiToolkit.h"
#include "support/EngineTest.h"
#include "util/data/UtilProxy.h"

namespace {

using engine::ui::UiItem;
using engine::ui::UiToolkit;
using util::UtilProxy;

// Starts from an English table and two loaded packages whose items are already translated. A test
// can then tell a taken file from a refused one by whether items have lost their translated mark.
class UiLanguageTest : public EngineTest {
protected:
    UiLanguageTest() {
        // Loaded before the items are shown, since showing is what translates them from the
        // current table.
        UiToolkit::loadTranslations("<resources><string name=\"title\">Start</string></resources>", "en");
        main = UiToolkit::packages().add("Main", {UiItem("title", "title", "title")});
        bag = UiToolkit::packages().add("Bag", {UiItem("title", "title", "title")});
        showAll();
        // Drops whatever the setup logged, so a test can require an empty log for its own calls.
        log.clear();
    }
    // Called for its side effect: show() marks an item as translated, and the returned text is not
    // needed here.
    void showAll() {
        for (const auto& package : UiToolkit::packages().list())
            for (auto& item : package->items()) item.show(UiToolkit::translations());
    }
    // One item without the mark is enough to make this false.
    bool allTranslated() const {
        for (const auto& package : UiToolkit::packages().list())
            for (const auto& item : package->items())
                if (!item.translated()) return false;
        return true;
    }
    static std::shared_ptr<engine::TextAsset> asset(std::string name, std::string text) {
        return std::make_shared<engine::TextAsset>(std::move(name), std::move(text));
    }
    std::string shownTitle() { return main->findItem("title")->show(UiToolkit::translations()); }

    std::shared_ptr<engine::ui::UiPackage> main, bag;
};

TEST_F(UiLanguageTest, ChangeDefaultFontNotifiesOnlyForANewName) {
    int notified = 0;
    UiToolkit::defaultFontChanged().subscribe([&](const std::string&) { ++notified; });
    UtilProxy::ChangeDefaultFont("NotoSansSC");
    // Repeating the current name is not a change, so subscribers are told once, not twice.
    UtilProxy::ChangeDefaultFont("NotoSansSC");
    EXPECT_EQ(UiToolkit::defaultFont(), "NotoSansSC");
    EXPECT_EQ(notified, 1);
}

TEST_F(UiLanguageTest, ATranslationFileRetranslatesEveryLoadedItem) {
    UtilProxy::onLanguage(asset("zh", "<resources><string name=\"title\">开始</string></resources>"));
    // Loading only removes the mark; the new text is fetched at the next show(). Both packages are
    // checked because a change of language concerns every loaded one.
    EXPECT_FALSE(main->findItem("title")->translated());
    EXPECT_FALSE(bag->findItem("title")->translated());
    EXPECT_EQ(shownTitle(), "开始");
    EXPECT_EQ(bag->findItem("title")->show(UiToolkit::translations()), "开始");
}

TEST_F(UiLanguageTest, NothingToLoadOrARefusedFileChangesNothing) {
    auto destroyed = asset("gone", "<resources><string name=\"title\">Gone</string></resources>");
    engine::destroyImmediate(destroyed);
    // A null pointer, a destroyed asset and an empty text all count as nothing to load: no error,
    // no log line and no item marked.
    const std::shared_ptr<engine::Object> nothing[] = {nullptr, destroyed, asset("empty", "")};
    for (const auto& res : nothing) UtilProxy::onLanguage(res);
    EXPECT_TRUE(allTranslated());
    EXPECT_TRUE(log.lines().empty());

    // The parser points at the name in the wrong closing tag. Eleven characters of <resources>, 21
    // of the string tag and 6 of text make 38, "</" takes 39 and 40, so the name starts at column
    // 41.
    UtilProxy::onLanguage(asset("broken", "<resources><string name=\"title\">Kaputt</resources>"));
    EXPECT_EQ(log.texts(engine::LogSeverity::Error),
              std::vector<std::string>{"UI translations from 'broken' not loaded: line 1, column 41: mismatched tag"});
    EXPECT_TRUE(allTranslated());
    // Marking the item by hand makes show() go back to the table, so "Start" comes from there and
    // not from text kept in the item.
    main->findItem("title")->markUntranslated();
    EXPECT_EQ(shownTitle(), "Start") << "the old table stays";
}

TEST_F(UiLanguageTest, AnObjectThatIsNotATextAssetIsAnError) {
    // A live object of the wrong type is a caller's mistake, so it throws instead of being ignored
    // like a null one.
    auto object = engine::GameObject::createDetached("Lang");
    try {
        UtilProxy::onLanguage(object);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "onLanguage: expected a TextAsset, got GameObject");
    }
    // The type is checked before any item is marked, so the exception leaves the translations as
    // they were.
    EXPECT_TRUE(allTranslated());
}

}  // namespace
