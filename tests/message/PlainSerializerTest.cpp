// The plain message writer and reader: byte layouts, round trips through one Serialize
// method, reuse of the reader's targets, and reads of damaged messages.
#include <gtest/gtest.h>

#include "MessageBytes.h"
#include "serialize/message/NetMsgHeader.h"
#include "serialize/message/NetSerializerIn.h"
#include "serialize/message/NetSerializerOut.h"
#include "serialize/stream/NetStreamIn.h"

namespace message_test {
namespace {

using namespace serialize;

// Every overload once, in one record, as a game message would use them.
struct Everything : INetSerializable {
    // The defaults double as test values and sit where sign or width mistakes show: 200 is above
    // 127, 65000 above 32767, 4000000000 above the signed 32-bit range.
    int8_t sbyteValue = -3;
    uint8_t byteValue = 200;
    bool flag = true;
    int16_t shortValue = -2;
    uint16_t ushortValue = 65000;
    int32_t intValue = -100000;
    uint32_t uintValue = 4000000000u;
    // Minus 2^40 does not fit in 32 bits, so a truncated read cannot come back equal.
    int64_t longValue = -(int64_t{1} << 40);
    uint64_t ulongValue = ~uint64_t{0};
    // Both floating point values are exact in binary, so the tests can compare them with plain
    // equality.
    float floatValue = 1.5f;
    double doubleValue = -0.25;
    // Three characters but four bytes on the wire, since the last one takes two bytes in GBK;
    // mixing up character and byte counts shows here.
    Text text = u"ab中";
    CharArray chars = {u'x', u'y'};
    Text fixedText = u"abc";
    ByteArrayPtr bytes = FromHex("01 02 03");
    ByteArrayPtr fixedBytes = FromHex("09 08");
    std::shared_ptr<TBinaryData> data = std::make_shared<TBinaryData>();
    std::shared_ptr<TBinaryData> fixedData = std::make_shared<TBinaryData>();
    // Null until a test assigns a stream. The round trip test sets it only in the sending record,
    // so the receiving one shows that the reader creates the stream.
    std::shared_ptr<NetStream> nestedStream;
    std::vector<int16_t> shorts = {1, 2};
    std::vector<double> doubles = {0.5};
    std::vector<int32_t> fixedInts = {7, 8, 9};
    std::shared_ptr<NetMsgHeader> header = std::make_shared<NetMsgHeader>(0x0102);

    // One method serves both directions: a writer takes the values from the fields, a reader
    // stores into them. No field names or tags are written, so the order and widths of these calls
    // are the format, and reordering them changes it for both sides at once.
    void Serialize(INetSerializerBase& ar) override {
        ar.Handle(sbyteValue);
        ar.Handle(byteValue);
        ar.Handle(flag);
        ar.Handle(shortValue);
        ar.Handle(ushortValue);
        ar.Handle(intValue);
        ar.Handle(uintValue);
        ar.Handle(longValue);
        ar.Handle(ulongValue);
        ar.Handle(floatValue);
        ar.Handle(doubleValue);
        ar.Handle(text);
        ar.Handle(chars);
        // The width is part of the format and no length is written. Three characters in a width of
        // 5 leave two zero bytes, which the reader hands back as part of the text.
        ar.Handle(fixedText, int16_t{5});
        ar.Handle(bytes);
        ar.Handle(fixedBytes, 2);
        ar.Handle(data);
        // For a buffer, the count does not replace the length prefix as it does for a byte array:
        // the count is still written, and the reader checks it against this argument.
        ar.Handle(fixedData, 1);
        ar.Handle(nestedStream);
        ar.Handle(shorts);
        ar.Handle(doubles);
        // No element count goes on the wire here, so both sides must agree on 3.
        ar.Handle(fixedInts, int16_t{3});
        ar.Handle(header);
    }
};

TEST(NetMsgHeaderTest, OperationCode) {
    EXPECT_EQ(NetMsgHeader::MakeOpCode(1, 2), 258);
    // The first number is the high byte: 1 * 256 + (0x1FF & 0xFF) = 256 + 255 = 511.
    EXPECT_EQ(NetMsgHeader::MakeOpCode(1, 0x1FF), 511);  // only the low byte of the second
    NetMsgHeader header(0x0102);
    EXPECT_EQ(header.firstProtol, 1);
    EXPECT_EQ(header.secondProtol, 2);
    EXPECT_EQ(header.GetOpCode(), 0x0102);
    EXPECT_EQ(NetMsgHeader().GetOpCode(), 0);

    // The header goes out as two single bytes, high one first. Written as an int16_t, 0x0102 would
    // come out as 02 01.
    NetSerializerIn out;
    header.Serialize(out);
    EXPECT_EQ(Hex(out), "01 02");
    NetSerializerOut in(Received(out));
    NetMsgHeader back;
    back.Serialize(in);
    EXPECT_EQ(back.GetOpCode(), 258);
}

TEST(PlainSerializerTest, ValuesAreLaidOutBackToBack) {
    // The writers are plain function pointers, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        void (*write)(NetSerializerIn&);
        const char* hex;
    };
    // Numbers are stored low byte first, without alignment. Variable-length values carry a
    // two-byte count, which for text is the number of encoded bytes: one GBK character gives 02
    // 00. The fixed forms of text, byte arrays and element arrays drop the count, and fixed text
    // is padded with zeros or cut to the width.
    const Case cases[] = {
        {"int", [](NetSerializerIn& w) { int32_t v = 5; w.Handle(v); }, "05 00 00 00"},
        {"short[]", [](NetSerializerIn& w) { std::vector<int16_t> v{1, 2}; w.Handle(v); }, "02 00 01 00 02 00"},
        {"short[] fixed", [](NetSerializerIn& w) { std::vector<int16_t> v{1, 2}; w.Handle(v, int16_t{2}); }, "01 00 02 00"},
        {"bool", [](NetSerializerIn& w) { bool v = true; w.Handle(v); }, "01"},
        {"long", [](NetSerializerIn& w) { int64_t v = -2; w.Handle(v); }, "FE FF FF FF FF FF FF FF"},
        {"double", [](NetSerializerIn& w) { double v = 1; w.Handle(v); }, "00 00 00 00 00 00 F0 3F"},
        {"text", [](NetSerializerIn& w) { Text v = u"ab"; w.Handle(v); }, "02 00 61 62"},
        {"text GBK", [](NetSerializerIn& w) { Text v = u"中"; w.Handle(v); }, "02 00 D6 D0"},
        {"text fixed, padded", [](NetSerializerIn& w) { Text v = u"ab"; w.Handle(v, int16_t{4}); }, "61 62 00 00"},
        {"text fixed, cut", [](NetSerializerIn& w) { Text v = u"abc"; w.Handle(v, int16_t{2}); }, "61 62"},
        {"byte[]", [](NetSerializerIn& w) { auto v = FromHex("01 02 03"); w.Handle(v); }, "03 00 01 02 03"},
        {"byte[] fixed", [](NetSerializerIn& w) { auto v = FromHex("01 02 03"); w.Handle(v, 2); }, "01 02"},
        {"skip", [](NetSerializerIn& w) { w.Skip(3); }, "00 00 00"},
        {"nested stream",
         [](NetSerializerIn& w) {
             // The expected 0C 00 0C 00 is the stream's size and maximum, both 12: the 4 bytes of
             // this header, a 4-byte cell header and the 4-byte int. The nested stream gets no
             // further length prefix.
             auto s = std::make_shared<NetStreamIn>();
             int32_t v = 5;
             s->Handle(v);
             std::shared_ptr<NetStream> nested = s;
             w.Handle(nested);
         },
         "0C 00 0C 00 11 00 00 00 05 00 00 00"},
    };
    for (const Case& c : cases) {
        NetSerializerIn writer;
        c.write(writer);
        EXPECT_EQ(Hex(writer), c.hex) << c.name;
    }
}

TEST(PlainSerializerTest, BuffersAreCopiedWithoutMovingTheSource) {
    auto source = std::make_shared<TBinaryData>();
    source->WriteUnsafeBuff("wxyz", 0, 4);
    // Moves the read position to 1, so only "xyz" remains to be copied and "w" must not appear in
    // the output.
    source->ReadByte();
    NetSerializerIn writer;
    writer.Handle(source);
    // Starts at "x" again, because the copy before it did not consume anything; the count limits
    // it to two bytes.
    writer.Handle(source, 2);
    EXPECT_EQ(Hex(writer), "03 00 78 79 7A 02 00 78 79");
    EXPECT_EQ(source->ReadPos(), 1);

    // A message written into itself copies what it held before.
    std::shared_ptr<TBinaryData> self(&writer, [](TBinaryData*) {});
    // The count is 9, the 5 + 4 bytes written so far. The new prefix lands in the same array but
    // is not part of the copied bytes. The pointer's empty deleter leaves the writer, a local
    // variable, to its own scope.
    writer.Handle(self);
    EXPECT_EQ(Hex(writer), "03 00 78 79 7A 02 00 78 79 09 00 03 00 78 79 7A 02 00 78 79");
}

TEST(PlainSerializerTest, EveryOverloadRoundTripsThroughOneSerializeMethod) {
    Everything sent;
    sent.data->WriteUnsafeBuff("data", 0, 4);
    sent.fixedData->WriteUnsafeBuff("f", 0, 1);
    auto nested = std::make_shared<NetStreamIn>();
    Text nestedText = u"in";
    nested->Handle(nestedText);
    sent.nestedStream = nested;
    NetSerializerIn writer;
    sent.Serialize(writer);

    NetSerializerOut reader(Received(writer));
    Everything got;
    // The defaults equal the sent values, so these fields are cleared to show that the reader
    // really filled them. The null pointers also make it create the objects.
    got.sbyteValue = 0, got.byteValue = 0, got.flag = false, got.intValue = 0, got.text.clear();
    got.bytes = nullptr, got.data = nullptr, got.fixedData = nullptr, got.header = nullptr;
    got.shorts.clear(), got.doubles.clear(), got.fixedInts.clear();
    got.Serialize(reader);
    // Nothing left over means that reader and writer agree on the total length, not just on the
    // single values.
    EXPECT_EQ(reader.Size(), 0);
    EXPECT_EQ(got.sbyteValue, -3);
    EXPECT_EQ(got.byteValue, 200);
    EXPECT_TRUE(got.flag);
    EXPECT_EQ(got.shortValue, -2);
    EXPECT_EQ(got.ushortValue, 65000);
    EXPECT_EQ(got.intValue, -100000);
    EXPECT_EQ(got.uintValue, 4000000000u);
    EXPECT_EQ(got.longValue, sent.longValue);
    EXPECT_EQ(got.ulongValue, sent.ulongValue);
    EXPECT_EQ(got.floatValue, 1.5f);
    EXPECT_EQ(got.doubleValue, -0.25);
    EXPECT_EQ(got.text, u"ab中");
    EXPECT_EQ(got.chars, (CharArray{u'x', u'y'}));
    EXPECT_EQ(got.fixedText, Text(u"abc\0\0", 5));  // fixed widths keep their zero padding
    EXPECT_EQ(Hex(TMemoryBufferEx(got.bytes)), "01 02 03");
    EXPECT_EQ(Hex(TMemoryBufferEx(got.fixedBytes)), "09 08");
    EXPECT_EQ(Hex(*got.data), "64 61 74 61");
    EXPECT_EQ(Hex(*got.fixedData), "66");
    ASSERT_NE(got.nestedStream, nullptr);
    EXPECT_EQ(Hex(*got.nestedStream), Hex(*nested));
    EXPECT_EQ(got.shorts, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(got.doubles, (std::vector<double>{0.5}));
    EXPECT_EQ(got.fixedInts, (std::vector<int32_t>{7, 8, 9}));
    ASSERT_NE(got.header, nullptr);
    EXPECT_EQ(got.header->GetOpCode(), 0x0102);
}

TEST(PlainSerializerTest, ReaderReusesTargetsOfTheRightSize) {
    // Four counted runs, "ab", "cd", "efg" and "hi", taken one after the other by the four reads
    // below.
    NetSerializerOut reader(FromHex("02 00 61 62  02 00 63 64  03 00 65 66 67  02 00 68 69"));
    ByteArrayPtr same = MakeByteArray(2);
    // A second pointer to the same array: comparing the two tells a refill in place from a
    // replacement.
    ByteArrayPtr kept = same;
    reader.Handle(same);
    EXPECT_EQ(same, kept);  // length 2 matched: refilled in place
    EXPECT_EQ(Hex(TMemoryBufferEx(kept)), "61 62");
    // Length 5 does not match the incoming 2, so the reader must put a new array into the pointer.
    ByteArrayPtr other = MakeByteArray(5);
    ByteArrayPtr before = other;
    reader.Handle(other);
    EXPECT_NE(other, before);
    EXPECT_EQ(Hex(TMemoryBufferEx(other)), "63 64");

    auto target = std::make_shared<TBinaryData>();
    target->WriteUnsafeBuff("old", 0, 3);
    auto held = target;
    reader.Handle(target);
    EXPECT_EQ(target, held);
    // The old content is replaced, not appended to, and reading starts at the front again.
    EXPECT_EQ(Hex(*target), "65 66 67");
    EXPECT_EQ(target->ReadPos(), 0);

    std::shared_ptr<TBinaryData> none;
    reader.Handle(none);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Hex(*none), "68 69");
}

TEST(PlainSerializerTest, NestedStreamReadSkipsTheMaximumsSurplus) {
    // size 8, maximum 12: 4 data bytes, then 4 bytes of surplus, then the next value.
    NetSerializerOut reader(FromHex("08 00 0C 00 AA BB CC DD 00 00 00 00 07"));
    std::shared_ptr<NetStream> nested;
    // The size counts the 4 header bytes, so 8 means 4 bytes of data, and 12 - 8 = 4 bytes are
    // skipped. The stream handed back has its maximum lowered to its size.
    reader.Handle(nested);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(Hex(*nested), "08 00 08 00 AA BB CC DD");
    uint8_t next = 0;
    reader.Handle(next);
    EXPECT_EQ(next, 7);
}

TEST(PlainSerializerTest, CountedBufferRoundTripsAndRefusesAMismatchedCount) {
    auto source = std::make_shared<TBinaryData>();
    source->WriteUnsafeBuff("abc", 0, 3);
    NetSerializerIn writer;
    writer.Handle(source, 2);
    NetSerializerOut reader(Received(writer));
    std::shared_ptr<TBinaryData> back;
    reader.Handle(back, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Hex(*back), "61 62");

    NetSerializerOut mismatched(FromHex("03 00 61 62 63"));
    std::shared_ptr<TBinaryData> untouched;
    // The prefix says 3 while the caller expects 2. Besides throwing, the call must leave the
    // target null and the read position in front of the prefix.
    EXPECT_THROW(mismatched.Handle(untouched, 2), BufferError);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(mismatched.ReadPos(), 0);
}

TEST(PlainSerializerTest, DamagedMessagesRaiseBufferErrors) {
    // The text tells which read failed: Read for the body of a counted value, ReadUnsafeBuff for
    // prefixes and multi-byte numbers, ReadByte for single bytes.
    const std::string read = "Buffer Error: Read: readPos + readSize great than writePos";
    const std::string unsafe = "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos";
    const std::string readByte = "Buffer Error: ReadByte: readPos great than writePos";
    struct Case {
        const char* name;
        const char* hex;
        void (*read)(NetSerializerOut&);
        std::string error;
    };
    // Prefixes are signed, so FF FF is -1 and FF 7F is 32767. A nested stream of size 2 is smaller
    // than its own 4-byte header, which leaves a body of 2 - 4 = -2 bytes. The array of three
    // holds only one element, so its second read fails.
    const Case cases[] = {
        {"byte", "", [](NetSerializerOut& r) { uint8_t v; r.Handle(v); }, readByte},
        {"int", "01 02 03", [](NetSerializerOut& r) { int32_t v; r.Handle(v); }, unsafe},
        {"text body", "05 00 61", [](NetSerializerOut& r) { Text v; r.Handle(v); }, read},
        {"text prefix", "05", [](NetSerializerOut& r) { Text v; r.Handle(v); }, unsafe},
        {"byte[] of 32767", "FF 7F 00", [](NetSerializerOut& r) { ByteArrayPtr v; r.Handle(v); }, read},
        {"byte[] negative", "FF FF", [](NetSerializerOut& r) { ByteArrayPtr v; r.Handle(v); },
         "Buffer Error: Read: readSize less than 0"},
        {"buffer", "04 00 01", [](NetSerializerOut& r) { std::shared_ptr<TBinaryData> v; r.Handle(v); }, read},
        {"nested stream", "10 00 10 00 01", [](NetSerializerOut& r) { std::shared_ptr<NetStream> v; r.Handle(v); }, read},
        {"nested stream below its header", "02 00 02 00",
         [](NetSerializerOut& r) { std::shared_ptr<NetStream> v; r.Handle(v); }, "Buffer Error: Read: readSize less than 0"},
        {"array", "03 00 01 00", [](NetSerializerOut& r) { std::vector<int16_t> v; r.Handle(v); }, unsafe},
        {"array negative", "FF FF", [](NetSerializerOut& r) { std::vector<int16_t> v; r.Handle(v); },
         "Handle: array count less than 0"},
        {"skip", "00", [](NetSerializerOut& r) { r.Skip(2); }, "Buffer Error: ReadPos set: value great than writePos"},
    };
    for (const Case& c : cases) {
        NetSerializerOut reader(FromHex(c.hex));
        // Caught by hand instead of with EXPECT_THROW because the message is compared too.
        // Reaching the line after the read means that nothing was thrown.
        try {
            c.read(reader);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const BufferError& error) {
            EXPECT_EQ(error.what(), c.error) << c.name;
        }
    }
}

TEST(PlainSerializerTest, WriterRefusesWhatTheFormatCannotCarry) {
    NetSerializerIn writer;
    ByteArrayPtr none;
    EXPECT_THROW(writer.Handle(none), TypeError);
    // 32768 is one more than a signed two-byte count can hold. For the vector below it is the
    // number of elements, not of bytes, that reaches this limit.
    ByteArrayPtr tooLong = MakeByteArray(32768);
    EXPECT_THROW(writer.Handle(tooLong), BufferError);
    std::vector<int16_t> elements(32768);
    EXPECT_THROW(writer.Handle(elements), BufferError);
    // A refused value must not leave a prefix or part of a body behind.
    EXPECT_EQ(writer.Size(), 0);
}

TEST(PlainSerializerTest, PlainSerializersHaveNoStream) {
    NetSerializerIn writer;
    NetSerializerOut reader;
    EXPECT_EQ(writer.GetStream(), nullptr);
    EXPECT_EQ(reader.GetStream(), nullptr);
    // Asking for the stream must not write anything either.
    EXPECT_EQ(writer.Size(), 0);
}

}  // namespace
}  // namespace message_test
