// The stream reader: round trips through the writer, the reader-only types, skips and
// the errors of short or garbled input.
#include <gtest/gtest.h>

#include <limits>

#include "BufferTestSupport.h"
#include "engine/log/Log.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"

namespace serialize {
namespace {

using testing::Bytes;
using testing::errorOf;
using testing::unread;

// Runs the reader NetStreamOut over streams made by the writer NetStreamIn and over hand-made
// bytes. A record's Serialize passes its fields to Handle on INetSerializerBase, so one method
// serves both directions and the order of its calls is the stream layout. Values travel as cells
// that begin with a type, and many checks look at the position after a read, since a wrong one
// would spoil the cells behind. One readerOf overload takes a writer's bytes and skips the stream
// header; the other leaves the reader at index 0 of raw bytes.
struct Point : INetSerializable {
    int32_t x = 0;
    Text label;
    void Serialize(INetSerializerBase& ar) override {
        ar.Handle(x);
        ar.Handle(label);
    }
};

// Covers the kinds of value the round trip checks, from single numbers to arrays of records. A
// further kind needs a field here, a call in Serialize, and a value and a check in the round trip.
struct Everything : INetSerializable {
    int8_t sb = 0;
    uint8_t b = 0;
    int16_t s = 0;
    uint16_t us = 0;
    int32_t i = 0;
    uint32_t ui = 0;
    int64_t l = 0;
    uint64_t ul = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    Text text;
    CharArray chars;
    ByteArrayPtr bytes;
    std::shared_ptr<TBinaryData> data;
    std::vector<uint64_t> longs;
    std::vector<double> doubles;
    std::shared_ptr<Point> point;
    std::vector<std::shared_ptr<Point>> points;

    // Writing and reading both run these calls, so a round trip cannot notice two swapped lines.
    // Bytes written in the former order would then be read wrongly.
    void Serialize(INetSerializerBase& ar) override {
        ar.Handle(sb);
        ar.Handle(b);
        ar.Handle(s);
        ar.Handle(us);
        ar.Handle(i);
        ar.Handle(ui);
        ar.Handle(l);
        ar.Handle(ul);
        ar.Handle(f);
        ar.Handle(d);
        ar.Handle(flag);
        ar.Handle(text);
        ar.Handle(chars);
        ar.Handle(bytes);
        ar.Handle(data);
        ar.Handle(longs);
        ar.Handle(doubles);
        ar.Handle(point);
        ar.Handle(points);
    }
};

std::shared_ptr<NetStreamOut> readerOf(const NetStreamIn& stream) {
    auto reader = std::make_shared<NetStreamOut>(stream.ToByteArray());
    // The header has to be gone before the first Handle, which expects a cell's type at the read
    // position.
    reader->SkipHeader();
    return reader;
}

// Serves bytes that start directly with a cell; a test whose bytes include a header calls
// SkipHeader itself.
std::shared_ptr<NetStreamOut> readerOf(const Bytes& bytes) { return std::make_shared<NetStreamOut>(MakeByteArray(bytes)); }

TEST(StreamReader, RecordsRoundTripThroughOneSerializeMethod) {
    auto written = std::make_shared<Everything>();
    written->sb = -5;
    written->b = 250;
    written->s = -300;
    written->us = 60000;
    written->i = -70000;
    // Lies above the int32 maximum of 2147483647, so a signed reading would come back negative.
    written->ui = 4000000000u;
    written->l = -(int64_t{1} << 50);
    written->ul = std::numeric_limits<uint64_t>::max();
    written->f = 0.25f;
    written->d = -1e300;
    written->flag = true;
    written->text = u"中文";
    written->chars = {u'o', u'k'};
    written->bytes = MakeByteArray(Bytes{1, 2, 3});
    written->data = testing::bufferOf<TBinaryData>(Bytes{4, 5});
    // The values differ in the width they need: 0 fits 24 bits, 2^30 fits 56 bits and 2^60 fits
    // neither.
    written->longs = {0, 1u << 30, uint64_t{1} << 60};
    written->doubles = {0.5};
    written->point = std::make_shared<Point>();
    written->point->x = 3;
    written->points = {std::make_shared<Point>(), std::make_shared<Point>()};
    written->points[1]->label = u"p";

    NetStreamIn out;
    std::shared_ptr<Everything> source = written;
    out.Handle(source);
    // Three vectors give three counts of 2 bytes, 6 in total, and 6 % 4 leaves 2. One more vector
    // field with aligned elements would change the remainder to 0.
    EXPECT_EQ(out.WritePos() % 4, 2);  // the one unaligned part: the int16 array counts

    auto reader = readerOf(out);
    std::shared_ptr<Everything> read;  // none given: the reader makes one
    reader->Handle(read);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sb, -5);
    EXPECT_EQ(read->b, 250);
    EXPECT_EQ(read->s, -300);
    EXPECT_EQ(read->us, 60000);
    EXPECT_EQ(read->i, -70000);
    EXPECT_EQ(read->ui, 4000000000u);
    EXPECT_EQ(read->l, -(int64_t{1} << 50));
    EXPECT_EQ(read->ul, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(read->f, 0.25f);
    EXPECT_EQ(read->d, -1e300);
    EXPECT_TRUE(read->flag);
    EXPECT_EQ(read->text, Text(u"中文") + u'\0');  // the terminator arrives as a NUL
    EXPECT_EQ(read->chars, (CharArray{u'o', u'k', u'\0'}));
    EXPECT_EQ(Bytes(read->bytes->data(), read->bytes->data() + read->bytes->Length()), (Bytes{1, 2, 3}));
    EXPECT_EQ(unread(*read->data), (Bytes{4, 5}));
    EXPECT_EQ(read->longs, written->longs);
    EXPECT_EQ(read->doubles, written->doubles);
    EXPECT_EQ(read->point->x, 3);
    ASSERT_EQ(read->points.size(), 2u);
    EXPECT_EQ(read->points[1]->label, Text(u"p") + u'\0');
    // Matching values are not enough: bytes left here would mean that the two sides disagree about
    // the length of the stream.
    EXPECT_EQ(reader->Size(), 0);
}

TEST(StreamReader, CompactIntegersRoundTripAtEveryBoundary) {
    // The values sit on both sides of each limit: 24 bits hold -8388608 to 8388607, and 56 bits
    // hold -2^55 to 2^55 - 1.
    const std::vector<int64_t> signedValues = {0, 5, -1, 8388607, -8388608, 8388608, -8388609,
                                               (int64_t{1} << 55) - 1, -(int64_t{1} << 55), int64_t{1} << 55,
                                               std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    // Without a sign the limits are 2^24 - 1 = 16777215 and 2^56 - 1.
    const std::vector<uint64_t> unsignedValues = {0, 16777215, 16777216, (uint64_t{1} << 56) - 1, uint64_t{1} << 56,
                                                  std::numeric_limits<uint64_t>::max()};
    NetStreamIn out;
    for (int64_t v : signedValues) out.WriteLong(v);
    for (uint64_t v : unsignedValues) out.WriteULong(v);
    auto reader = readerOf(out);
    for (int64_t v : signedValues) {
        // The start value 1 is not in either list, so a target left unwritten fails the
        // comparison.
        int64_t read = 1;
        reader->ReadLong(read);
        EXPECT_EQ(read, v);
    }
    for (uint64_t v : unsignedValues) {
        uint64_t read = 1;
        reader->ReadULong(read);
        EXPECT_EQ(read, v);
    }
    EXPECT_EQ(reader->Size(), 0);
}

TEST(StreamReader, AcceptsTheTypesItsWriterNeverProduces) {
    // FE FF FF is 0xFFFFFE in little-endian order: the signed cell extends the sign and gives -2,
    // the unsigned one gives 16777214. The UTF-16 text has 5 bytes and 3 of padding; the UTF-8
    // text fills its 4 bytes and needs none.
    auto reader = readerOf(Bytes{0x0B, 0xFE, 0xFF, 0xFF,             // int, 24-bit: -2
                                 0x0A, 0xFE, 0xFF, 0xFF,             // uint, 24-bit
                                 0x42, 0, 5, 0, 'a', 0, 'b', 0, 0, 0, 0, 0,  // UTF-16LE text
                                 0x43, 0, 4, 0, 0xE4, 0xB8, 0xAD, 0});      // UTF-8 text
    int32_t i = 0;
    uint32_t u = 0;
    Text a;
    Text b;
    reader->Handle(i);
    reader->Handle(u);
    reader->Handle(a);
    reader->Handle(b);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(u, 0xFFFFFEu);
    EXPECT_EQ(a, Text(u"ab\uFFFD"));  // 5 bytes: the odd terminator byte is half a code unit
    EXPECT_EQ(b, Text(u"中") + u'\0');
    EXPECT_EQ(reader->Size(), 0);
}

TEST(StreamReader, UnknownTypesLeaveTargetsUnchanged) {
    engine::LogCapture log;
    // Three cells of 4 bytes start at 0, 4 and 8. Their type 0x09 fits none of the three targets
    // below.
    auto reader = readerOf(Bytes{0x09, 0, 7, 0, 0x09, 0, 7, 0, 0x09, 0, 7, 0});
    int32_t i = 42;
    reader->Handle(i);  // a short cell given to the int reader: only the type byte goes
    EXPECT_EQ(i, 42);
    EXPECT_EQ(reader->ReadPos(), 1);

    // A mismatch leaves the position inside the cell, so the test moves to the next cell by hand.
    // A caller that went on reading would take the rest of the cell for a new one.
    reader->ReadPos(4);
    Text text = u"keep";
    reader->Handle(text);
    EXPECT_EQ(text, u"keep");
    EXPECT_EQ(reader->ReadPos(), 6);  // the two type bytes
    EXPECT_EQ(log.texts(engine::LogSeverity::Info), std::vector<std::string>{"错误的类型, 与string不匹配"});

    reader->ReadPos(8);
    CharArray chars{u'k'};
    reader->Handle(chars);
    EXPECT_EQ(chars, CharArray{u'k'});
    // Chars log the mismatch as Error, texts as Info. Neither call raises an exception, so the log
    // and the unchanged target are the signs a caller gets.
    EXPECT_EQ(log.texts(engine::LogSeverity::Error), std::vector<std::string>{"错误的类型, 与char[]不匹配"});
}

TEST(StreamReader, SkipVariantStepsOverWholeCells) {
    struct Case {
        const char* name;
        Bytes bytes;
        int32_t skipped;
    };
    // In the known cases 0xEE stands right behind the cell. Sized cells take 4 bytes for type and
    // length plus the body rounded up to a multiple of 4, so five bytes give 4 + 8 = 12. An
    // unknown type gives no length to go by: one byte is skipped and the reader stands inside the
    // cell.
    const std::vector<Case> cases = {
        {"null", {1, 0, 0, 0, 0xEE}, 4},
        {"24-bit", {0x0D, 1, 2, 3, 0xEE}, 4},
        {"int", {0x11, 0, 0, 0, 1, 2, 3, 4, 0xEE}, 8},
        {"double", {0x22, 0, 8, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE}, 12},
        {"bytes", {0x40, 0, 5, 0, 1, 2, 3, 4, 5, 0, 0, 0, 0xEE}, 12},
        {"text", {0x43, 0, 2, 0, 'a', 0, 0, 0, 0xEE}, 8},
        {"unknown", {0x63, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        auto reader = readerOf(c.bytes);
        reader->SkipVariant();
        EXPECT_EQ(reader->ReadPos(), c.skipped) << c.name;
    }
    // FC FF is -4 as a signed length. Without the error, 4 - 4 = 0 would put the reader back at
    // the start of the cell, and a loop of skips would not end.
    EXPECT_EQ(errorOf([&] { readerOf(Bytes{0x40, 0, 0xFC, 0xFF})->SkipVariant(); }),
              "Buffer Error: Read: readSize less than 0");
}

TEST(StreamReader, VariantsReadTheirSlots) {
    NetStreamIn out;
    // An entry gives the type, the integer slot, the real slot and the object slot; a type uses at
    // most one of the three slots.
    std::vector<BaseVariant> written = {
        {VT_NULL, 0, 0, {}},
        {VT_WORD, 65535, 0, {}},
        {VT_SHORTINTEGER, -3, 0, {}},
        {VT_DWORD, 4000000000, 0, {}},
        {VT_INTEGER, -4, 0, {}},
        {VT_QWORD, int64_t{1} << 40, 0, {}},
        {VT_LARGINTEGER, -(int64_t{1} << 60), 0, {}},
        {VT_FLOAT, 0, 1.5, {}},
        {VT_RPC_OP, 77, 0, {}},
        {VT_DOUBLE, 0, -2.25, {}},
        {VT_POINTER, 0, 0, MakeByteArray(Bytes{9, 8})},
        {VT_STRING, 0, 0, Text(u"hi")},
    };
    for (BaseVariant& v : written) out.Handle(v);
    auto reader = readerOf(out);
    // The type read can differ from the type written, so callers must branch on what arrives. 2^40
    // fits 56 bits and comes back as 26, while -(2^60) lies below -2^55 and comes back as 33. The
    // -4 arrives as 17, the full int form, although it would fit 24 bits.
    std::vector<uint8_t> types;
    std::vector<int64_t> integers;
    std::vector<double> reals;
    // One variant takes the reads in turn, so the objects at 10 and 11 are checked inside the
    // loop, before a later read can replace them. The numbers are collected and compared
    // afterwards.
    BaseVariant v;
    for (size_t n = 0; n < written.size(); ++n) {
        reader->Handle(v);
        types.push_back(v.type);
        integers.push_back(v.lVal);
        reals.push_back(v.dbVal);
        if (n == 10) {
            EXPECT_EQ((*std::get<ByteArrayPtr>(v.obj))[1], 8);
        }
        if (n == 11) {
            EXPECT_EQ(std::get<Text>(v.obj), Text(u"hi") + u'\0');
        }
    }
    EXPECT_EQ(reader->Size(), 0);
    // The writer picks compact forms; the reader reports the type it found.
    EXPECT_EQ(types, (std::vector<uint8_t>{1, 8, 9, 16, 17, 26, 33, 18, 31, 34, 64, 65}));
    EXPECT_EQ(integers[1], 65535);
    EXPECT_EQ(integers[2], -3);
    EXPECT_EQ(integers[3], 4000000000);
    EXPECT_EQ(integers[4], -4);
    EXPECT_EQ(integers[5], int64_t{1} << 40);
    EXPECT_EQ(integers[6], -(int64_t{1} << 60));
    EXPECT_EQ(reals[7], 1.5);
    EXPECT_EQ(integers[8], 77);
    EXPECT_EQ(reals[9], -2.25);

    // The int reader moves past the type byte of a cell it does not know, but here the position
    // stays at 0. A loop that ignores the type would therefore read the same cell forever.
    auto unknown = readerOf(Bytes{0x63, 1, 2, 3});
    unknown->Handle(v);
    EXPECT_EQ(v.type, 0x63);
    EXPECT_EQ(unknown->ReadPos(), 0);  // nothing consumed: the caller sees the type
}

TEST(StreamReader, NestedStreamsComeBackWithTheirHeader) {
    auto inner = std::make_shared<NetStreamIn>();
    int32_t five = 5;
    Text text = u"x";
    inner->Handle(five);
    inner->Handle(text);
    NetStreamIn outer;
    // Handle takes a reference to a pointer to the base type, and a NetStreamIn pointer cannot
    // bind to it, so a separate NetStream pointer is needed.
    std::shared_ptr<NetStream> nested = inner;
    outer.Handle(nested);
    // This value behind the nested stream shows whether the outer reader stops exactly at the
    // nested end.
    int16_t after = 9;
    outer.Handle(after);

    auto reader = readerOf(outer);
    std::shared_ptr<NetStream> read;
    reader->Handle(read);
    auto innerReader = std::dynamic_pointer_cast<NetStreamOut>(read);
    ASSERT_TRUE(innerReader);
    EXPECT_EQ(unread(*innerReader), unread(*inner));
    // The nested bytes begin with a header of their own, which must be skipped before the first
    // value is read.
    innerReader->SkipHeader();
    EXPECT_EQ(innerReader->StreamSize, inner->StreamSize);
    int32_t value = 0;
    innerReader->Handle(value);
    EXPECT_EQ(value, 5);
    int16_t tail = 0;
    reader->Handle(tail);
    EXPECT_EQ(tail, 9);

    // A given stream is reset and refilled, and its header is read again.
    reader->ReadPos(4);
    reader->Handle(read);
    EXPECT_EQ(read, std::static_pointer_cast<NetStream>(innerReader));
    // The refill clears the flag, so SkipHeader has to be called again before values are read.
    EXPECT_FALSE(innerReader->HeaderSkiped);

    // A maximum size above the size: the surplus and the maximum's padding are skipped.
    auto padded = readerOf(Bytes{0x40, 0, 6, 0, 9, 0, 0xAA, 0xBB, 0, 0, 0, 0, 0, 0, 0xEE});
    // Behind the type come size 6 and maximum 9. The size includes its 4 header bytes, so the body
    // is AA BB. The maximum exceeds the size by 3 and is padded by 3 more to 12, so six zeros are
    // passed and the reader stops at 2 + 12 = 14, on 0xEE. The rebuilt header holds the size 6
    // twice and not the maximum.
    padded->Handle(read);
    EXPECT_EQ(unread(*read), (Bytes{6, 0, 6, 0, 0xAA, 0xBB}));
    EXPECT_EQ(padded->ReadByte(), 0xEE);
}

TEST(StreamReader, ShortOrGarbledInputFailsWithTheBufferErrorsAndKeepsTargets) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(NetStreamOut&)> read;
        std::string message;
    };
    // The message tells which step failed. A missing type byte comes from ReadByte, a cut number
    // from ReadUnsafeBuff, a cut text or byte body from Read, and padding or a skip that passes
    // the end from setting ReadPos.
    const std::string readByte = "Buffer Error: ReadByte: readPos great than writePos";
    const std::string readUnsafe = "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos";
    const std::string readBody = "Buffer Error: Read: readPos + readSize great than writePos";
    const std::string readPosSet = "Buffer Error: ReadPos set: value great than writePos";
    const std::string negative = "Buffer Error: Read: readSize less than 0";
    // The int 0x11, 0, 0, 0, 1 has its type and padding but one of four value bytes. Lengths and
    // counts are signed: FF FF as an array count is -1, and a nested size of 2 less 4 header bytes
    // is -2. An array count of 2 with one whole cell fails at the type byte of the second.
    const std::vector<Case> cases = {
        {"int, no type", {}, [](auto& r) { int32_t v = 1; r.Handle(v); EXPECT_EQ(v, 1); }, readByte},
        {"int, cut", {0x11, 0, 0, 0, 1}, [](auto& r) { int32_t v = 1; r.Handle(v); EXPECT_EQ(v, 1); }, readUnsafe},
        {"short, cut", {0x09}, [](auto& r) { int16_t v = 1; r.Handle(v); }, readPosSet},
        {"long 56, cut", {0x1B, 0, 0, 0, 0, 0}, [](auto& r) { int64_t v = 1; r.Handle(v); EXPECT_EQ(v, 1); }, readUnsafe},
        {"text body", {0x41, 0, 9, 0, 'a'}, [](auto& r) { Text t = u"k"; r.Handle(t); EXPECT_EQ(t, u"k"); }, readBody},
        {"text padding", {0x41, 0, 1, 0, 0}, [](auto& r) { Text t = u"k"; r.Handle(t); EXPECT_EQ(t, u"k"); }, readPosSet},
        {"text negative", {0x41, 0, 0xFF, 0xFF}, [](auto& r) { Text t; r.Handle(t); }, negative},
        {"bytes oversized", {0x40, 0, 0xFF, 0x7F, 1}, [](auto& r) { ByteArrayPtr b; r.Handle(b); EXPECT_FALSE(b); }, readBody},
        {"binary padding", {0x40, 0, 1, 0, 7},
         [](auto& r) {
             auto data = testing::bufferOf<TBinaryData>(Bytes{1});
             std::shared_ptr<TBinaryData> target = data;
             r.Handle(target);
             EXPECT_EQ(unread(*data), Bytes{1});
         }, readPosSet},
        {"nested, size below header", {0x40, 0, 2, 0, 2, 0}, [](auto& r) { std::shared_ptr<NetStream> s; r.Handle(s); EXPECT_FALSE(s); }, negative},
        {"nested, cut", {0x40, 0, 0x40, 0, 0x40, 0, 1}, [](auto& r) { std::shared_ptr<NetStream> s; r.Handle(s); }, readBody},
        {"array count", {0xFF, 0xFF}, [](auto& r) { std::vector<int32_t> v{1}; r.Handle(v); EXPECT_EQ(v.size(), 1u); }, "Handle: array count less than 0"},
        {"array, cut", {2, 0, 0x11, 0, 0, 0, 1, 0, 0, 0}, [](auto& r) { std::vector<int32_t> v{1}; r.Handle(v); EXPECT_EQ(v.size(), 1u); }, readByte},
        {"rpc op, cut", {0x1F, 0, 4}, [](auto& r) { uint32_t v; r.HandleRpcOP(v); }, readPosSet},
        {"variant, empty", {}, [](auto& r) { BaseVariant v; r.Handle(v); }, readByte},
        {"skip variant, cut", {0x22, 0, 8, 0, 1}, [](auto& r) { r.SkipVariant(); }, readPosSet},
        {"header, cut", {4, 0, 4}, [](auto& r) { r.SkipHeader(); }, readUnsafe},
        {"binary align4, cut", {4, 0, 1}, [](auto& r) { r.ReadBinaryAlign4B(); }, readBody},
    };
    for (const Case& c : cases) {
        // No header is skipped here, so the bytes of a case start with what it reads first, and
        // the header case calls SkipHeader itself.
        auto reader = readerOf(c.bytes);
        EXPECT_EQ(errorOf([&] { c.read(*reader); }), c.message) << c.name;
    }
}

TEST(StreamReader, RefusedCasesAndHeaderBookkeeping) {
    // A header with 8 in both halves is followed by a text cell: one NUL byte and three of
    // padding.
    auto reader = readerOf(Bytes{8, 0, 8, 0, 0x41, 0, 1, 0, 0, 0, 0, 0});
    std::shared_ptr<TBinaryData> data;
    Text text;
    CharArray chars;
    ByteArrayPtr bytes;
    // The refused calls consume nothing. SkipHeader below depends on that: it still finds the 8
    // and ends at position 4.
    EXPECT_EQ(errorOf([&] { reader->Handle(data, 1); }), "Not implemented.");
    EXPECT_EQ(errorOf([&] { reader->Handle(text, int16_t{1}); }), "Not implemented.");
    EXPECT_EQ(errorOf([&] { reader->Handle(chars, int16_t{1}); }), "Not implemented.");
    EXPECT_EQ(errorOf([&] { reader->Handle(bytes, 1); }), "Not implemented.");
    EXPECT_EQ(errorOf([&] { reader->GetStream(); }), "Don't call GetStream in NetStreamIn;");
    // Here the mismatch text is raised as an error, while Handle on a text just logs it.
    EXPECT_EQ(errorOf([&] { reader->ReadStringAlign4B(7); }), "错误的类型, 与string不匹配");

    reader->SkipHeader();
    // Without the flag this call would take the start of the text cell for a header and end at 8.
    reader->SkipHeader();  // once only
    EXPECT_EQ(reader->StreamSize, 8);
    EXPECT_EQ(reader->ReadPos(), 4);
    EXPECT_TRUE(reader->IsEmpty());  // unread bytes remain
    reader->Skip(8);
    EXPECT_FALSE(reader->IsEmpty());
    // Clearing the flag lets a refilled reader skip its new header.
    reader->Reset();
    EXPECT_FALSE(reader->HeaderSkiped);

    NetStreamIn out;
    out.WriteStringAlign4B(u"ab", 1);
    out.WriteBinaryAlign4B(testing::bufferOf<TBinaryData>(Bytes{1, 2, 3}));
    auto back = readerOf(out);
    // The text keeps its terminator here as it does with Handle, so callers that want the bare
    // text must drop the last unit.
    EXPECT_EQ(back->ReadStringAlign4B(1), Text(u"ab") + u'\0');
    EXPECT_EQ(unread(*back->ReadBinaryAlign4B()), (Bytes{1, 2, 3}));
    EXPECT_EQ(back->Size(), 0);
}

TEST(StreamReader, CountedArraysReuseAMatchingArray) {
    NetStreamIn out;
    std::vector<std::shared_ptr<Point>> points{std::make_shared<Point>(), std::make_shared<Point>()};
    points[0]->x = 1;
    points[1]->x = 2;
    out.Handle(points, int16_t{2});
    auto reader = readerOf(out);
    std::vector<std::shared_ptr<Point>> target{std::make_shared<Point>(), std::make_shared<Point>()};
    // Holding a second pointer keeps the first record alive, so a new record could not pass the
    // check by getting the same address.
    const auto first = target[0];
    // The target already has two entries, the count asked for, so its records are filled in place.
    // Code that holds pointers to them sees the new values.
    reader->Handle(target, int16_t{2});
    EXPECT_EQ(target[0], first);  // the same records, refilled
    EXPECT_EQ(target[1]->x, 2);
}

}  // namespace
}  // namespace serialize
