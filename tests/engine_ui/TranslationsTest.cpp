// Translation files: what a valid file yields, which faults refuse a file (with the place
// of the fault), and hostile files that must stay cheap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Translations.h"

namespace engine::ui {
namespace {

// find() returns null for a missing key, which the marker keeps apart from a text that is present
// but empty.
std::string textOf(const Translations& table, std::string_view key) {
    const std::string* text = table.find(key);
    return text ? *text : "<none>";
}

// Turns a parse into one comparable string. A file that is accepted by mistake shows up as
// <parsed> in the failed comparison.
std::string faultOf(std::string_view xml) {
    TranslationError error;
    auto table = parseTranslations(xml, error);
    return table ? "<parsed>" : error.text();
}

// The file puts a byte order mark, a declaration, a DOCTYPE with its own entity and a comment
// before the root, none of which may disturb the table. The numeric references are one hexadecimal
// and one decimal: 4E2D is 中 and 25991 is 文. Whitespace and the line break inside a text must
// survive, while the indentation between elements is not taken for text.
TEST(TranslationsTest, ValidFileDecodesEntitiesAndKeepsTextAsWritten) {
    TranslationError error;
    auto table = parseTranslations(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE resources [<!ENTITY game \"Star Farm\">]>\n"
        "<!-- menu texts -->\n"
        "<resources>\n"
        "  <string name=\"menu.start\">开始游戏</string>\n"
        "  <string name=\"amp\" translatable=\"yes\">A &amp; B &lt;c&gt; &quot;q&quot; &#x4E2D;&#25991;</string>\n"
        "  <string name=\"markup\"><![CDATA[<b>bold</b>]]></string>\n"
        "  <string name=\"welcome\">Welcome to &game;!</string>\n"
        "  <string name=\"spaced\">  two\n  lines </string>\n"
        "  <string name=\"empty\"/>\n"
        "</resources>\n",
        error);
    ASSERT_TRUE(table) << error.text();
    EXPECT_EQ(table->size(), 6u);
    EXPECT_EQ(textOf(*table, "menu.start"), "开始游戏");
    EXPECT_EQ(textOf(*table, "amp"), "A & B <c> \"q\" 中文");
    EXPECT_EQ(textOf(*table, "markup"), "<b>bold</b>");
    EXPECT_EQ(textOf(*table, "welcome"), "Welcome to Star Farm!");
    EXPECT_EQ(textOf(*table, "spaced"), "  two\n  lines ");
    EXPECT_EQ(textOf(*table, "empty"), "");
    EXPECT_EQ(textOf(*table, "missing"), "<none>");
}

// Messages are compared whole, so wording and position are both fixed here. A change to either in
// the parser has to be matched in this table.
TEST(TranslationsTest, FaultsRefuseTheFileAtTheirPlace) {
    struct Case {
        const char* xml;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"", "line 1, column 1: no element found"},
        {"<resources><string name=\"a\">x", "line 1, column 30: no element found"},
        {"<resources><string name=\"a\">x</strin></resources>", "line 1, column 32: mismatched tag"},
        {"<resources/><resources/>", "line 1, column 13: junk after document element"},
        {"<resources><string name=\"a\">\xFF</string></resources>", "line 1, column 29: not well-formed (invalid token)"},
        {"<strings/>", "line 1, column 1: the root element is <strings>, expected <resources>"},
        {"<resources>\n  <item name=\"a\"/></resources>",
         "line 2, column 3: unexpected element <item> in <resources>, expected <string>"},
        {"<resources><string>x</string></resources>", "line 1, column 12: a <string> without a name"},
        {"<resources><string name=\"\">x</string></resources>", "line 1, column 12: a <string> without a name"},
        {"<resources><string name=\"a\">x<b>y</b></string></resources>",
         "line 1, column 30: element <b> inside <string name=\"a\">: a text holds no markup (write &lt; for <)"},
        {"<resources><string name=\"a\">x</string>\n<string name=\"a\">y</string></resources>",
         "line 2, column 19: a second <string name=\"a\">"},
        {"<resources>hello<string name=\"a\">x</string></resources>", "line 1, column 12: text outside a <string>"},
        {"<resources><string name=\"a\">&nope;</string></resources>", "line 1, column 29: undefined entity"},
        // An outside DTD is never read, so its entities stay undefined.
        {"<!DOCTYPE resources SYSTEM \"http://cdn.test/t.dtd\"><resources><string name=\"a\">&nope;</string></resources>",
         "line 1, column 80: undefined entity &nope;"},
        {"<!DOCTYPE resources [<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><resources><string name=\"a\">&ext;</string></resources>",
         "line 1, column 93: external entity \"file:///etc/passwd\": a translation file names nothing outside itself"},
    };
    for (const auto& c : cases) EXPECT_EQ(faultOf(c.xml), c.fault) << c.xml;
}

// A name comes from the file and may have any length, so messages keep 64 characters of it and add
// three dots. Finding no run of 65 proves the cut, finding 64 with the dots proves that no more
// than needed is lost.
TEST(TranslationsTest, NamesInMessagesAreCutShortAndKeptToOneLine) {
    const std::string name(1000, 'k');
    const std::string fault =
        faultOf("<resources><string name=\"" + name + "\">x</string><string name=\"" + name + "\">y</string></resources>");
    EXPECT_EQ(fault.find(std::string(65, 'k')), std::string::npos) << fault;
    EXPECT_NE(fault.find(std::string(64, 'k') + "...\">"), std::string::npos) << fault;
    // The reference &#10; puts a real line break into the name, which the message shows as a
    // question mark. Each empty element is 24 characters long, so the second one ends after 11 +
    // 24 + 24 = 59 and is reported at column 60.
    EXPECT_EQ(faultOf("<resources><string name=\"a&#10;b\"/><string name=\"a&#10;b\"/></resources>"),
              "line 1, column 60: a second <string name=\"a?b\">")
        << "a log line stays one line";
}

// Builds a valid file of exactly the given size by putting spaces before the --> of a trailing
// comment, so the padding adds no text to the table. The size must be at least the 57 bytes of the
// bare file, because the unsigned subtraction would wrap around below that.
std::string paddedToSize(size_t size) {
    std::string xml = "<resources><string name=\"a\">x</string></resources><!---->";
    xml.insert(xml.size() - 3, size - xml.size(), ' ');
    return xml;
}

// The limit itself is still accepted and one byte more is refused, which pins the comparison to
// the exact boundary.
TEST(TranslationsTest, FileSizeIsCapped) {
    TranslationError error;
    EXPECT_TRUE(parseTranslations(paddedToSize(kMaxTranslationFileBytes), error)) << error.text();
    EXPECT_EQ(faultOf(paddedToSize(kMaxTranslationFileBytes + 1)), "the file is 4194305 bytes, more than the 4194304 accepted");
}

// The classic entity bomb: ten levels of ten references, 10^9 "lol"s.
std::string entityBomb(const std::string& use) {
    std::string xml = "<!DOCTYPE resources [\n<!ENTITY lol0 \"lol\">\n";
    // Each level names the one below it ten times: lol1 holds 10 copies, lol2 holds 100 and lol9
    // holds 10^9, about 3 GB of text from less than 1 KB of source.
    for (int level = 1; level <= 9; ++level) {
        xml += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) xml += "&lol" + std::to_string(level - 1) + ";";
        xml += "\">\n";
    }
    return xml + "]>\n" + use;
}

TEST(TranslationsTest, HostileFilesAreRefusedCheaply) {
    const std::string amplification = "limit on input amplification factor (from DTD and entities) breached";
    EXPECT_NE(faultOf(entityBomb("<resources><string name=\"a\">&lol9;</string></resources>")).find(amplification),
              std::string::npos);
    // An attribute value is expanded on a different path from element text, so the limit has to
    // hold there as well.
    EXPECT_NE(faultOf(entityBomb("<resources><string name=\"&lol9;\">x</string></resources>")).find(amplification),
              std::string::npos);

    // One large entity used many times: quadratic growth without nesting.
    std::string quadratic = "<!DOCTYPE resources [<!ENTITY big \"" + std::string(64 << 10, 'x') + "\">]><resources>";
    // 64 KiB used 2000 times would be about 131 MB from a file of some 150 KB. The names differ so
    // that the parse is not stopped by a repeated name first.
    for (int i = 0; i < 2000; ++i) quadratic += "<string name=\"k" + std::to_string(i) + "\">&big;</string>";
    EXPECT_NE(faultOf(quadratic + "</resources>").find(amplification), std::string::npos);

    // Expansion within the amplification limit still cannot keep more than the text cap.
    std::string wide = "<!DOCTYPE resources [<!ENTITY big \"" + std::string(3 << 20, 'x') + "\">]><resources>";
    // The file stays below the 4 MiB size cap and grows only about sixfold. Five texts of 3 MiB
    // make 15 MiB and still fit under 16 MiB; the sixth would make 18 and is refused.
    for (int i = 0; i < 6; ++i) wide += "<string name=\"k" + std::to_string(i) + "\">&big;</string>";
    EXPECT_NE(faultOf(wide + "</resources>").find("the texts exceed 16777216 bytes"), std::string::npos);

    // Deep nesting stops at the first element that the format does not allow.
    std::string deep = "<resources><string name=\"a\">";
    // The half million open tags take 1.5 MB, so the file size does not stop them. The fault names
    // the first <a>, at column 29, so the depth is never followed.
    for (int i = 0; i < 500000; ++i) deep += "<a>";
    EXPECT_EQ(faultOf(deep).substr(0, 29), "line 1, column 29: element <a");
    EXPECT_EQ(faultOf(std::string(1 << 20, '<')), "line 1, column 2: not well-formed (invalid token)");
}

}  // namespace
}  // namespace engine::ui
