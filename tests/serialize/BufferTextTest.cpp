// Text layouts and the three encodings of TMemoryBufferEx.
#include <gtest/gtest.h>

#include "BufferTestSupport.h"
#include "serialize/text/EncodeHelper.h"

namespace serialize {
namespace {

using testing::bufferOf;
using testing::Bytes;
using testing::errorOf;
using testing::unread;

// Pins the byte layouts of texts and what becomes of characters an encoding cannot hold. Prefixed
// texts start with a little-endian 16-bit length in bytes; fixed-width texts have no prefix and
// are cut or padded with zeros. The layout tests run tables of write calls, each on a new buffer,
// and compare the returned byte count and the stored bytes. Later tests read texts back, try the
// length limit and call EncodeHelper directly.
TEST(BufferText, PrefixedLayouts) {
    struct Case {
        const char* name;
        std::function<int32_t(TMemoryBufferEx&)> write;
        // Counts the bytes of the text without its prefix: "ab" in UTF-16 gives 4 although six
        // bytes are stored.
        int32_t result;
        Bytes bytes;
    };
    // An empty text still writes its two length bytes, but a null one writes nothing. A reader
    // must know that the text was left out, or it takes the next two bytes for a length.
    const std::vector<Case> cases = {
        {"utf16", [](auto& b) { return b.WriteString(u"ab"); }, 4, {4, 0, 'a', 0, 'b', 0}},
        {"utf8", [](auto& b) { return b.WriteStringUtf8(u"ab"); }, 2, {2, 0, 'a', 'b'}},
        {"utf8 cjk", [](auto& b) { return b.WriteStringUtf8(u"中"); }, 3, {3, 0, 0xE4, 0xB8, 0xAD}},
        {"gbk cjk", [](auto& b) { return b.WriteStringGBK(u"中a"); }, 3, {3, 0, 0xD6, 0xD0, 'a'}},
        {"chars", [](auto& b) { return b.WriteStringGBK(CharArray{u'x'}); }, 1, {1, 0, 'x'}},
        {"empty", [](auto& b) { return b.WriteStringUtf8(u""); }, 0, {0, 0}},
        {"null", [](auto& b) { return b.WriteString(std::nullopt); }, 0, {}},
        {"null gbk", [](auto& b) { return b.WriteStringGBK(std::nullopt); }, 0, {}},
    };
    for (const Case& c : cases) {
        TMemoryBufferEx buffer;
        EXPECT_EQ(c.write(buffer), c.result) << c.name;
        EXPECT_EQ(unread(buffer), c.bytes) << c.name;
    }
}

TEST(BufferText, FixedWidthLayoutsCutOrPad) {
    struct Case {
        const char* name;
        std::function<int32_t(TMemoryBufferEx&)> write;
        int32_t result;
        Bytes bytes;
    };
    // The width counts code units for UTF-16 and bytes for the other two, so 4 gives 8 bytes in
    // the first case and 4 in GBK. A cut ignores character borders. Null fills the width with
    // zeros, so unlike a prefixed null it keeps its place in the layout.
    const std::vector<Case> cases = {
        {"utf16 padded", [](auto& b) { return b.WriteString(u"ab", 4); }, 8, {'a', 0, 'b', 0, 0, 0, 0, 0}},
        {"utf16 cut", [](auto& b) { return b.WriteString(u"abc", 1); }, 2, {'a', 0}},
        {"utf8 cut", [](auto& b) { return b.WriteStringUtf8(u"abc", 2); }, 2, {'a', 'b'}},
        {"utf8 cut inside a character", [](auto& b) { return b.WriteStringUtf8(u"中", 2); }, 2, {0xE4, 0xB8}},
        {"gbk padded", [](auto& b) { return b.WriteStringGBK(u"中", 4); }, 4, {0xD6, 0xD0, 0, 0}},
        {"null utf16", [](auto& b) { return b.WriteString(std::nullopt, 3); }, 6, {0, 0, 0, 0, 0, 0}},
        {"null utf8", [](auto& b) { return b.WriteStringUtf8(std::nullopt, 2); }, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        TMemoryBufferEx buffer;
        EXPECT_EQ(c.write(buffer), c.result) << c.name;
        EXPECT_EQ(unread(buffer), c.bytes) << c.name;
    }
}

TEST(BufferText, RoundTripsInEveryEncoding) {
    const std::u16string text = u"Zhōng 中文 \U0001F600 ok";
    TMemoryBufferEx buffer;
    buffer.WriteString(text);
    buffer.WriteStringUtf8(text);
    buffer.WriteStringGBK(u"中文 ok");
    buffer.WriteString(text, 40);
    // Reads must follow the order and encoding of the writes, since the prefix tells the length
    // and nothing about the encoding.
    EXPECT_EQ(buffer.ReadString(), text);
    int16_t size = 0;
    EXPECT_EQ(buffer.ReadStringUtf8(size), text);
    EXPECT_EQ(size, static_cast<int16_t>(EncodeHelper::ToUtf8(text).size()));
    const CharArray gbk = buffer.ReadCharsGBK();
    EXPECT_EQ(std::u16string(gbk.begin(), gbk.end()), u"中文 ok");
    std::u16string padded = text;
    padded.resize(40, u'\0');
    EXPECT_EQ(buffer.ReadString(40), padded);  // not trimmed
    EXPECT_EQ(buffer.Size(), 0);
}

TEST(BufferText, ReplacementCharacters) {
    TMemoryBufferEx buffer;
    // GBK cannot hold an emoji (one character, one '?') nor a lone surrogate.
    buffer.WriteStringGBK(u"a\U0001F600b");
    EXPECT_EQ(unread(buffer), (Bytes{3, 0, 'a', '?', 'b'}));
    buffer.Reset();
    buffer.WriteStringUtf8(std::u16string(1, char16_t(0xD800)));
    EXPECT_EQ(unread(buffer), (Bytes{3, 0, 0xEF, 0xBF, 0xBD}));

    EXPECT_EQ(bufferOf(Bytes{3, 0, 'a', 0xFF, 'b'})->ReadStringUtf8(), u"a\uFFFDb");
    EXPECT_EQ(bufferOf(Bytes{2, 0, 'a', 0xE4})->ReadStringUtf8(), u"a\uFFFD");  // cut at the end
    // 0x81 opens a two-byte GBK character whose second byte is absent. GBK puts '?' in its place,
    // where the two UTF encodings put U+FFFD.
    EXPECT_EQ(bufferOf(Bytes{3, 0, 0xD6, 0xD0, 0x81})->ReadStringGBK(), u"中?");
    EXPECT_EQ(bufferOf(Bytes{3, 0, 'a', 0, 'b'})->ReadString(), u"a\uFFFD");  // half a code unit
}

TEST(BufferText, TextsTheLengthPrefixCannotHoldAreRefusedWhole) {
    TMemoryBufferEx buffer;
    const std::u16string longText(20000, u'x');
    // The length is a signed 16-bit byte count, so 32767 is the limit. The 20000 units take 40000
    // bytes in UTF-16, and the fixed width is refused at that size too, although it stores no
    // prefix.
    EXPECT_NE(errorOf([&] { buffer.WriteStringUtf8(std::u16string(32768, u'x')); }), "");
    EXPECT_NE(errorOf([&] { buffer.WriteString(longText); }), "");
    EXPECT_NE(errorOf([&] { buffer.WriteString(longText, 20000); }), "");
    EXPECT_EQ(buffer.WritePos(), 0);
    EXPECT_EQ(buffer.WriteStringUtf8(std::u16string(32767, u'x')), 32767);
    EXPECT_EQ(buffer.ReadStringUtf8().size(), 32767u);
}

TEST(BufferText, EncodeHelperNumbersTheCodecs) {
    EXPECT_STREQ(EncodeHelper::GetEncoder(EncodeHelper::UTF8)->Name(), "UTF-8");
    EXPECT_STREQ(EncodeHelper::GetEncoder(EncodeHelper::GBK)->Name(), "GBK");
    EXPECT_STREQ(EncodeHelper::GetEncoder(EncodeHelper::Unicode)->Name(), "UTF-16LE");
    EXPECT_STREQ(EncodeHelper::GetEncoder(EncodeHelper::ASCII)->Name(), "ASCII");
    // An unknown number gives null and not a default codec, so callers have to check the result.
    EXPECT_EQ(EncodeHelper::GetEncoder(4), nullptr);
    EXPECT_EQ(EncodeHelper::GetEncoder(EncodeHelper::ASCII)->Encode(u"aé"), "a?");
    const ByteArrayPtr bytes = MakeByteArray(Bytes{'x', 0xE4, 0xB8, 0xAD, 'y'});
    // Start 1 and count 3 pick E4 B8 AD. In the refused call 3 + 3 passes the end of the 5 bytes.
    EXPECT_EQ(EncodeHelper::FromAnsiString(bytes, 1, 3), u"中");
    EXPECT_NE(errorOf([&] { EncodeHelper::FromAnsiString(bytes, 3, 3); }), "");
}

}  // namespace
}  // namespace serialize
