// The toolkit's default font, its translation table and the registry of loaded packages,
// with items translated again after a change of language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiToolkit.h"
#include "support/EngineTest.h"

namespace engine::ui {
namespace {

// The tests work on the toolkit's shared state, so each one relies on starting without a font,
// packages or translations left by another.
class UiToolkitTest : public EngineTest {
protected:
    // Wraps the strings in the root element that the parser demands, so a test can list just its
    // own entries.
    static std::string file(const std::string& strings) { return "<resources>" + strings + "</resources>"; }
    static std::string text(std::string_view key) {
        const std::string* found = UiToolkit::translations().find(key);
        return found ? *found : "<none>";
    }
};

// Setting the same name again returns false and sends no notice. Three calls therefore leave two
// entries in notified, in the order of the changes.
TEST_F(UiToolkitTest, DefaultFontChangesAndNotifiesOnlyForANewName) {
    std::vector<std::string> notified;
    UiToolkit::defaultFontChanged().subscribe([&](const std::string& name) { notified.push_back(name); });
    EXPECT_EQ(UiToolkit::defaultFont(), "");
    EXPECT_TRUE(UiToolkit::setDefaultFont("NotoSansSC"));
    EXPECT_FALSE(UiToolkit::setDefaultFont("NotoSansSC"));
    EXPECT_TRUE(UiToolkit::setDefaultFont("Roboto"));
    EXPECT_EQ(UiToolkit::defaultFont(), "Roboto");
    EXPECT_EQ(notified, (std::vector<std::string>{"NotoSansSC", "Roboto"}));
}

// The second file lacks b, so finding b afterwards would mean that the old table had been merged.
// The third breaks off after a complete entry for a, which shows that a table is taken over as a
// whole or not at all.
TEST_F(UiToolkitTest, ALoadReplacesTheTableAndABadFileKeepsIt) {
    ASSERT_TRUE(UiToolkit::loadTranslations(file("<string name=\"a\">A1</string><string name=\"b\">B1</string>"), "en"));
    EXPECT_TRUE(log.contains("UI translations from 'en' loaded: 2 texts"));
    ASSERT_TRUE(UiToolkit::loadTranslations(file("<string name=\"a\">A2</string>"), "fr"));
    EXPECT_EQ(text("a"), "A2");
    EXPECT_EQ(text("b"), "<none>") << "a load replaces the table, it does not merge";

    TranslationError error;
    EXPECT_FALSE(UiToolkit::loadTranslations("<resources><string name=\"a\">A3</string>\n<string name=\"c\">", "broken", &error));
    EXPECT_EQ(error.line, 2u);
    // The unfinished tag on the second line is 17 characters long, so the file ends at column 18.
    // The fault goes to the log as well as to the optional error argument.
    EXPECT_EQ(log.texts(LogSeverity::Error),
              std::vector<std::string>{"UI translations from 'broken' not loaded: line 2, column 18: no element found"});
    EXPECT_EQ(text("a"), "A2") << "the strings before the fault are not taken";
    EXPECT_EQ(UiToolkit::translations().size(), 1u);
}

// Adding a name that is already present returns the existing package and ignores the new items,
// which is why main still has its one title. Removing reports whether there was something to
// remove, so the second call returns false.
TEST_F(UiToolkitTest, RegistryHoldsEachPackageOnceInLoadOrder) {
    auto& packages = UiToolkit::packages();
    auto main = packages.add("Main", {UiItem("title", "main.title", "Title")});
    auto bag = packages.add("Bag", {});
    EXPECT_EQ(packages.add("Main", {UiItem("other", "", "")}), main) << "a package is loaded once";
    ASSERT_EQ(main->items().size(), 1u);
    EXPECT_EQ(packages.find("Bag"), bag);
    EXPECT_EQ(packages.find("Shop"), nullptr);
    ASSERT_EQ(packages.list().size(), 2u);
    EXPECT_EQ(packages.list()[0]->name(), "Main");
    EXPECT_TRUE(packages.remove("Main"));
    EXPECT_FALSE(packages.remove("Main"));
    ASSERT_EQ(packages.list().size(), 1u);
    EXPECT_EQ(packages.list()[0], bag);
}

// An item looks up its key when first shown and keeps the result. Changing the language therefore
// takes two steps: load the new table, then mark the items.
TEST_F(UiToolkitTest, ItemsAreTranslatedWhenShownAndAgainAfterBeingMarked) {
    ASSERT_TRUE(UiToolkit::loadTranslations(file("<string name=\"main.title\">开始</string>"), "zh"));
    auto main = UiToolkit::packages().add("Main", {UiItem("title", "main.title", "Start"), UiItem("hint", "main.hint", "Tap"),
                                                   UiItem("logo", "", "STAR")});
    auto bag = UiToolkit::packages().add("Bag", {UiItem("title", "bag.title", "Bag")});
    // The reference is held across both loads. It stays good because main keeps the package alive
    // and loading translations leaves the items where they are.
    UiItem& title = *main->findItem("title");
    EXPECT_FALSE(title.translated());
    EXPECT_EQ(title.show(UiToolkit::translations()), "开始");
    EXPECT_TRUE(title.translated());
    EXPECT_EQ(main->findItem("hint")->show(UiToolkit::translations()), "Tap") << "no text for the key: the item's own";
    // This item has an empty key and shows its own text.
    EXPECT_EQ(main->findItem("logo")->show(UiToolkit::translations()), "STAR");

    ASSERT_TRUE(UiToolkit::loadTranslations(
        file("<string name=\"main.title\">Start!</string><string name=\"main.hint\">Touch</string>"
             "<string name=\"bag.title\">Sac</string>"),
        "en"));
    EXPECT_EQ(title.show(UiToolkit::translations()), "开始") << "a translated item keeps its text until marked";

    // Marking reaches the items of both packages, including the one in Bag that has not been shown
    // yet. It changes no text by itself; the new one appears at the next show().
    UiToolkit::markAllUntranslated();
    for (const auto& package : UiToolkit::packages().list())
        for (const auto& item : package->items()) EXPECT_FALSE(item.translated()) << package->name() << "/" << item.name();
    EXPECT_EQ(title.show(UiToolkit::translations()), "Start!");
    // The hint had no entry in the first table and fell back to its own text. Once marked it is
    // looked up again and finds the new entry, so a fallback is not final.
    EXPECT_EQ(main->findItem("hint")->show(UiToolkit::translations()), "Touch");
    EXPECT_EQ(bag->findItem("title")->show(UiToolkit::translations()), "Sac");
}

}  // namespace
}  // namespace engine::ui
