// Cell layouts of the stream writer.
#include <gtest/gtest.h>

#include <functional>

#include "BufferTestSupport.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"

namespace serialize {
namespace {

using testing::Bytes;
using testing::errorOf;
using testing::unread;

// The bytes after the 4-byte header.
Bytes cells(const NetStreamIn& stream) {
    // A new stream already holds its 4-byte header, so begin() + 4 is in range even when no cell
    // was written; the result is then empty.
    Bytes all = unread(stream);
    return Bytes(all.begin() + 4, all.end());
}

// The header is the stream's length written twice as 16-bit little-endian numbers, and it counts
// its own 4 bytes. An empty stream therefore says 4 and 4. One int32 cell of 8 bytes (tag 0x11,
// padding up to offset 4, then the value) makes it 12, which is 0x0C.
TEST(StreamWriter, HeaderStatesTheWholeLength) {
    NetStreamIn stream;
    EXPECT_EQ(unread(stream), (Bytes{4, 0, 4, 0}));
    int32_t five = 5;
    stream.Handle(five);
    EXPECT_EQ(unread(stream), (Bytes{0x0C, 0, 0x0C, 0, 0x11, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(stream.StreamSize, 12);
    EXPECT_EQ(stream.StreamMaxSize, 12);
    stream.Reset();
    EXPECT_EQ(unread(stream), (Bytes{4, 0, 4, 0}));
}

TEST(StreamWriter, AStreamNeverOutgrowsItsHeader) {
    NetStreamIn stream;
    // Starting at 4 and adding 8 bytes a cell, the loop stops after 4095 cells at 4 + 32760 =
    // 32764, since one more would give 32772.
    int32_t value = 7;
    while (stream.StreamSize + 8 <= 32767) stream.Handle(value);
    const int16_t full = stream.StreamSize;
    EXPECT_EQ(errorOf([&] { stream.Handle(value); }), "Handle: stream longer than 32767 bytes");
    EXPECT_EQ(stream.StreamSize, full);  // the refused cell left nothing behind
    EXPECT_EQ(stream.WritePos(), full);
    Bytes all = unread(stream);
    // The low byte comes first: 32764 is 0x7FFC, so the stream starts with 0xFC, 0x7F.
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 2), (Bytes{uint8_t(full & 0xFF), uint8_t(full >> 8)}));
}

// Cells written in parts (header, body, padding) are refused whole: a stream at 32756
// bytes refuses a 36-byte cell and stays byte for byte as it was, still readable.
TEST(StreamWriter, ACellPastTheLimitIsTakenBackWhole) {
    // Thirty bytes take a 4-byte tag and length plus 32 bytes after padding, 36 in all. Text also
    // reaches 32, because its 30 characters gain a closing zero before padding. The two Align4B
    // writers put no tag in front and need 2 + 32 = 34 bytes, which would still end at 32790, past
    // the limit.
    const ByteArrayPtr thirty = MakeByteArray(30);
    const auto data = testing::bufferOf<TBinaryData>(Bytes(30, 7));
    const struct {
        const char* writer;
        std::function<void(NetStreamIn&)> write;
    } cases[] = {
        {"text", [](NetStreamIn& s) { Text text(30, u'x'); s.Handle(text); }},
        {"chars", [](NetStreamIn& s) { CharArray chars(30, u'x'); s.Handle(chars); }},
        {"text variant", [](NetStreamIn& s) { BaseVariant v{VT_STRING, 0, 0, Text(30, u'x')}; s.Handle(v); }},
        {"byte array", [&](NetStreamIn& s) { ByteArrayPtr bytes = thirty; s.Handle(bytes); }},
        {"TBinaryData", [&](NetStreamIn& s) { auto d = data; s.Handle(d); }},
        {"TBinaryData count", [&](NetStreamIn& s) { auto d = data; s.Handle(d, 30); }},
        {"nested stream", [&](NetStreamIn& s) { std::shared_ptr<NetStream> n = std::make_shared<NetStream>(); n->Write(thirty); s.Handle(n); }},
        {"WriteBinaryAlign4B", [&](NetStreamIn& s) { s.WriteBinaryAlign4B(data); }},
        {"WriteStringAlign4B", [](NetStreamIn& s) { s.WriteStringAlign4B(Text(30, u'x'), 0); }},
    };
    for (const auto& c : cases) {
        NetStreamIn stream;
        // 4094 cells of 8 bytes after the header give 4 + 32752 = 32756, which leaves 11 bytes
        // below the limit.
        int32_t value = 7;
        while (stream.StreamSize < 32756) stream.Handle(value);
        const Bytes before = unread(stream);
        EXPECT_EQ(errorOf([&] { c.write(stream); }), "Handle: stream longer than 32767 bytes") << c.writer;
        EXPECT_EQ(unread(stream), before) << c.writer;
        EXPECT_EQ(stream.StreamSize, 32756) << c.writer;

        Text fits = u"abc";  // an 8-byte cell still fits: 32764
        stream.Handle(fits);
        NetStreamOut reader(stream.ToByteArray());
        // Reading back proves more than the byte comparison: the reader steps over the int32 cells
        // one by one until 8 bytes are left, and this lands on the text only if every cell
        // boundary is still where it was.
        reader.SkipHeader();
        EXPECT_EQ(reader.StreamSize, 32764) << c.writer;
        while (reader.Size() > 8) reader.SkipVariant();
        Text back;
        reader.Handle(back);
        // The closing zero is counted in the cell's length, and the reader hands it back as a
        // character, so "abc" returns with four.
        EXPECT_EQ(back, Text(u"abc\0", 4)) << c.writer;
    }
}

// Each cell starts with a tag. 16-bit values follow it directly, 32-bit values start at offset 4,
// and doubles, text and byte arrays put a 16-bit length before their data. Types narrower than 16
// bits are widened and share a tag with short or ushort, so sbyte -1 becomes 0x09 with FF FF.
TEST(StreamWriter, CellLayouts) {
    struct Case {
        const char* name;
        std::function<void(NetStreamIn&)> write;
        Bytes bytes;
    };
    // The lambda is mutable so that Handle receives its captured copy as a modifiable variable
    // rather than a const one.
    auto value = [](auto v) { return [v](NetStreamIn& s) mutable { s.Handle(v); }; };
    // 64-bit integers take the smallest cell that holds them: 3 value bytes, then 7, then a full 8
    // with a length. Signed values lose one bit to the sign, so 2^23 already needs the 7-byte form
    // while unsigned 2^24-1 still fits in 3. Text lengths include the closing zero, so empty text
    // has length 1. A whole array writes its element count first; a counted one writes just the
    // elements asked for.
    const std::vector<Case> cases = {
        {"sbyte", value(int8_t{-1}), {0x09, 0, 0xFF, 0xFF}},
        {"byte", value(uint8_t{200}), {0x08, 0, 200, 0}},
        {"short", value(int16_t{-2}), {0x09, 0, 0xFE, 0xFF}},
        {"ushort", value(uint16_t{0xABCD}), {0x08, 0, 0xCD, 0xAB}},
        {"bool", value(true), {0x08, 0, 1, 0}},
        {"uint", value(uint32_t{7}), {0x10, 0, 0, 0, 7, 0, 0, 0}},
        {"float", value(1.0f), {0x12, 0, 0, 0, 0, 0, 0x80, 0x3F}},
        {"double", value(1.0), {0x22, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"long 5", value(int64_t{5}), {0x0D, 5, 0, 0}},
        {"long -1", value(int64_t{-1}), {0x0D, 0xFF, 0xFF, 0xFF}},
        {"long 2^23", value(int64_t{8388608}), {0x1B, 0, 0, 0x80, 0, 0, 0, 0}},
        {"long 2^55", value(int64_t{1} << 55), {0x21, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x80, 0}},
        {"ulong 2^24-1", value(uint64_t{16777215}), {0x0C, 0xFF, 0xFF, 0xFF}},
        {"ulong 2^24", value(uint64_t{16777216}), {0x1A, 0, 0, 0, 1, 0, 0, 0}},
        {"ulong 2^56", value(uint64_t{1} << 56), {0x20, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"text", value(Text(u"ab")), {0x41, 0, 3, 0, 'a', 'b', 0, 0}},
        {"empty text", value(Text()), {0x41, 0, 1, 0, 0, 0, 0, 0}},
        {"gbk text", value(CharArray{u'中'}), {0x41, 0, 3, 0, 0xD6, 0xD0, 0, 0}},
        {"bytes", value(MakeByteArray(Bytes{1, 2, 3, 4, 5})), {0x40, 0, 5, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
        {"short array", value(std::vector<int16_t>{1, 2}), {2, 0, 0x09, 0, 1, 0, 0x09, 0, 2, 0}},
        {"counted array", [](auto& s) { std::vector<int32_t> v{9, 8}; s.Handle(v, int16_t{1}); },
         {0x11, 0, 0, 0, 9, 0, 0, 0}},
        {"null", [](auto& s) { s.HandleNull(); }, {1, 0, 0, 0}},
        {"skip variant", [](auto& s) { s.SkipVariant(); }, {1, 0, 0, 0}},
        {"rpc op", [](auto& s) { uint32_t op = 0x01020304; s.HandleRpcOP(op); }, {0x1F, 0, 4, 0, 4, 3, 2, 1}},
        {"skip", [](auto& s) { s.Skip(3); }, {0, 0, 0}},
        {"binary part", [](auto& s) {
             // The count limits what is copied, here 2 of 3 bytes, and the source must keep its
             // full size afterwards.
             auto data = testing::bufferOf<TBinaryData>(Bytes{7, 8, 9});
             s.Handle(data, 2);
             EXPECT_EQ(data->Size(), 3);
         }, {0x40, 0, 2, 0, 7, 8, 0, 0}},
        {"binary align4", [](auto& s) { s.WriteBinaryAlign4B(testing::bufferOf<TBinaryData>(Bytes{7})); },
         {1, 0, 7, 0, 0, 0}},
        {"string align4", [](auto& s) { s.WriteStringAlign4B(u"ab", 0); }, {3, 0, 'a', 'b', 0, 0}},
    };
    for (const Case& c : cases) {
        NetStreamIn stream;
        c.write(stream);
        EXPECT_EQ(cells(stream), c.bytes) << c.name;
        // Every writer has to bring StreamSize along with the write position, even Skip(3), which
        // leaves the stream at a length that is not a multiple of 4.
        EXPECT_EQ(stream.StreamSize, stream.WritePos()) << c.name;
    }
}

TEST(StreamWriter, SourcesDoNotMove) {
    NetStreamIn stream;
    auto data = testing::bufferOf<TBinaryData>(Bytes{1, 2, 3});
    // Reading one byte moves the source's read position to 1. The cell then holds the two unread
    // bytes, and writing them must leave that position alone.
    data->ReadByte();
    stream.Handle(data);
    EXPECT_EQ(cells(stream), (Bytes{0x40, 0, 2, 0, 2, 3, 0, 0}));
    EXPECT_EQ(data->ReadPos(), 1);
}

TEST(StreamWriter, NestedStreamsCarryTheirOwnHeader) {
    auto inner = std::make_shared<NetStreamIn>();
    int32_t five = 5;
    inner->Handle(five);
    std::shared_ptr<NetStream> nested = inner;
    NetStreamIn outer;
    outer.Handle(nested);
    // A nested cell has no length word of its own: the inner header, 0x0C twice, follows the
    // 2-byte tag directly. The total is 4 + 2 + 12 = 18.
    EXPECT_EQ(cells(outer), (Bytes{0x40, 0, 0x0C, 0, 0x0C, 0, 0x11, 0, 0, 0, 5, 0, 0, 0}));
    EXPECT_EQ(outer.StreamSize, 18);

    // A plain NetStream brings no header. Its single byte goes in as it stands and is padded from
    // 1 to 4 after the tag.
    auto odd = std::make_shared<NetStream>();
    odd->WriteByte(9);
    nested = odd;
    outer.Reset();
    outer.Handle(nested);
    EXPECT_EQ(cells(outer), (Bytes{0x40, 0, 9, 0, 0, 0}));
}

TEST(StreamWriter, WritingItsOwnBytesCopiesThemFirst) {
    auto stream = std::make_shared<NetStreamIn>();
    int16_t one = 1;
    stream->Handle(one);
    std::shared_ptr<NetStream> self = stream;
    stream->Handle(self);  // the cell header lands before the copied bytes
    // The copied header says 8, the length before this cell was begun, and the copy ends there
    // too, so the new tag does not show up inside it.
    EXPECT_EQ(cells(*stream), (Bytes{0x09, 0, 1, 0, 0x40, 0, 8, 0, 8, 0, 0x09, 0, 1, 0}));
    // The pointer's static type picks the overload: as TBinaryData the same stream gets a tag and
    // a length, and its 18 bytes are padded to 20.
    std::shared_ptr<TBinaryData> asData = stream;
    stream->Handle(asData);
    EXPECT_EQ(stream->WritePos(), 18 + 4 + 20);
}

TEST(StreamWriter, Variants) {
    struct Case {
        BaseVariant variant;
        Bytes bytes;
    };
    // The variant's type picks the cell, whatever the size of the value: VT_WORD keeps the low 16
    // bits of 0x12345, giving 0x2345, and VT_U32_24 spends 8 bytes on 7. VT_QWORD is the
    // exception. VT_DATE64 writes nothing at all.
    const std::vector<Case> cases = {
        {{VT_EMPTY, 0, 0, {}}, {1, 0, 0, 0}},
        {{VT_WORD, 0x12345, 0, {}}, {0x08, 0, 0x45, 0x23}},
        {{VT_U32_24, 7, 0, {}}, {0x10, 0, 0, 0, 7, 0, 0, 0}},
        {{VT_I32_24, -1, 0, {}}, {0x11, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {{VT_QWORD, 5, 0, {}}, {0x0C, 5, 0, 0}},  // compact by size
        {{VT_I64_24, int64_t{1} << 40, 0, {}}, {0x1B, 0, 0, 0, 0, 0, 1, 0}},
        {{VT_FLOAT, 0, 2.0, {}}, {0x12, 0, 0, 0, 0, 0, 0, 0x40}},
        {{VT_RPC_OP, 9, 0, {}}, {0x1F, 0, 4, 0, 9, 0, 0, 0}},
        {{VT_POINTER, 0, 0, MakeByteArray(Bytes{1})}, {0x40, 0, 1, 0, 1, 0, 0, 0}},
        {{VT_UTF8, 0, 0, Text(u"a")}, {0x41, 0, 2, 0, 'a', 0, 0, 0}},  // always GBK
        {{VT_DATE64, 1, 1, {}}, {}},
    };
    for (const Case& c : cases) {
        NetStreamIn stream;
        BaseVariant variant = c.variant;
        stream.Handle(variant);
        EXPECT_EQ(cells(stream), c.bytes) << int(c.variant.type);
    }
}

TEST(StreamWriter, RefusedCases) {
    // All the refusals below share this one stream, so the position check at the end covers every
    // one of them.
    NetStreamIn stream;
    const std::string notImplemented = "Not implemented.";
    Text text = u"a";
    CharArray chars{u'a'};
    ByteArrayPtr bytes = MakeByteArray(2);
    // A count is accepted for vectors and TBinaryData, but not for text, character arrays or byte
    // arrays.
    EXPECT_EQ(errorOf([&] { stream.Handle(text, int16_t{1}); }), notImplemented);
    EXPECT_EQ(errorOf([&] { stream.Handle(chars, int16_t{1}); }), notImplemented);
    EXPECT_EQ(errorOf([&] { stream.Handle(bytes, 1); }), notImplemented);
    EXPECT_EQ(errorOf([&] { stream.GetStream(); }), "Don't call GetStream in NetStreamIn;");
    EXPECT_EQ(errorOf([&] { stream.WriteStringAlign4B(u"a", 4); }), "错误的类型, 与string不匹配");

    // The type and the object held must agree, in both directions: a pointer variant holding text
    // and a string variant holding bytes both throw.
    BaseVariant wrongKind{VT_POINTER, 0, 0, Text(u"x")};
    EXPECT_THROW(stream.Handle(wrongKind), TypeError);
    BaseVariant noText{VT_STRING, 0, 0, MakeByteArray(1)};
    EXPECT_THROW(stream.Handle(noText), TypeError);
    // A null byte array throws; a null cell has to be asked for with HandleNull.
    ByteArrayPtr none;
    EXPECT_THROW(stream.Handle(none), TypeError);

    Text longText(40000, u'x');
    EXPECT_NE(errorOf([&] { stream.Handle(longText); }), "");
    std::vector<int16_t> longArray(40000);
    EXPECT_NE(errorOf([&] { stream.Handle(longArray); }), "");
    // Asking for 2 elements of a 1-element array is an error, not a shorter write.
    std::vector<int16_t> shortArray(1);
    EXPECT_NE(errorOf([&] { stream.Handle(shortArray, int16_t{2}); }), "");
    EXPECT_EQ(stream.WritePos(), 4);  // nothing of a refused value was written
}

TEST(StreamWriter, ResetOverAnotherBufferSharesItsArray) {
    // The message holds 2 bytes, so the appended 4-byte header ends at 6. The length then lands on
    // top of the short at the start of the shared array, and the message's first byte changes from
    // 2 to 6.
    TBinaryData message(64);
    message.WriteShort(0x0102);
    NetStreamIn stream;
    stream.Reset(message);  // appends a header; the keeper writes the length into bytes 0-3
    EXPECT_EQ(stream.Buff(), message.Buff());
    EXPECT_EQ(stream.WritePos(), 6);
    EXPECT_EQ(message.Buff()->data()[0], 6);

    // Continuing adds no header and takes over the message's own write position, which is still 2
    // because the first stream moved only its own.
    NetStreamIn continued;
    continued.ResetToContinue(message);
    EXPECT_EQ(continued.WritePos(), 2);
    EXPECT_EQ(continued.Buff(), message.Buff());
}

}  // namespace
}  // namespace serialize
