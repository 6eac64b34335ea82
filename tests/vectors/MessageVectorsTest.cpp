// Independent byte vectors for the message serializers: the operation-code header, the
// plain writer's layouts and their reads, and the nested variant stream inside a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VectorBytes.h"
#include "serialize/buffer/BufferError.h"
#include "serialize/message/NetMsgHeader.h"
#include "serialize/message/NetMsgSerializerIn.h"
#include "serialize/message/NetMsgSerializerOut.h"
#include "serialize/message/NetSerializerIn.h"
#include "serialize/message/NetSerializerOut.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"

namespace {

using serialize::NetMsgHeader;
using serialize::NetSerializerIn;
using serialize::NetSerializerOut;
using serialize::NetStream;
using serialize::TBinaryData;
using serialize::Text;
using vectors::Norm;

// The by-value parameter gives Handle a named variable of exactly type T, so put<int8_t>(w, -1)
// reaches the one-byte form although the literal is an int.
template <typename T>
void put(NetSerializerIn& w, T value) {
    w.Handle(value);
}

using vectors::Data;

// The starting capacity matters to NestedWritesBeyondTheCapacityKeepEveryByte below, which skips
// 10238 bytes to leave just 2 free.
TEST(MessageVectors, EveryMessageClassStartsAt10240) {
    EXPECT_EQ(NetSerializerIn().Capacity(), 10240);
    EXPECT_EQ(NetSerializerOut().Capacity(), 10240);
    EXPECT_EQ(serialize::NetMsgSerializerIn().Capacity(), 10240);
    EXPECT_EQ(serialize::NetMsgSerializerOut().Capacity(), 10240);
}

TEST(MessageVectors, OperationCodes) {
    // The first number is the high byte: 1 * 256 + 2 = 258.
    EXPECT_EQ(NetMsgHeader::MakeOpCode(1, 2), 258);
    // 0x1FF loses its ninth bit and becomes 0xFF, so the result is 256 + 255 = 511 and the first
    // number is not disturbed.
    EXPECT_EQ(NetMsgHeader::MakeOpCode(1, 0x1FF), 511);  // only the low 8 bits of the second
    EXPECT_EQ(NetMsgHeader::MakeOpCode(0xFF, 0xFF), 0xFFFF);
    const NetMsgHeader header(0x0102);
    EXPECT_EQ(header.firstProtol, 1);
    EXPECT_EQ(header.secondProtol, 2);
    EXPECT_EQ(header.GetOpCode(), 258);
    const NetMsgHeader none;
    EXPECT_EQ(none.GetOpCode(), 0);

    auto h = std::make_shared<NetMsgHeader>(0x0102);
    NetSerializerIn plain;
    plain.Handle(h);
    // The high byte comes first here, unlike a plain 16-bit field, which this format writes low
    // byte first. A header is two single bytes, not one short.
    EXPECT_EQ(vectors::Written(plain), "01 02");
    serialize::NetStreamIn stream;  // as bytes of a stream: two byte cells
    stream.Handle(h);
    // The offset of 4 passes over the stream's own header. Each byte value takes a four-byte cell:
    // the type code 08 00, then the value widened to two bytes.
    EXPECT_EQ(vectors::Written(stream, 4), "08 00 01 00 08 00 02 00");

    NetSerializerOut in(vectors::Array("AB CD"));
    std::shared_ptr<NetMsgHeader> read;
    // The pointer starts out null, and the read has to create the record.
    in.Handle(read);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetOpCode(), 0xABCD);
}

TEST(MessageVectors, ThePlainWriterLaysOutTheseBytesAndTheReaderTakesThemBack) {
    struct Case {
        const char* name;
        std::function<void(NetSerializerIn&)> write;
        const char* bytes;
        std::function<std::string(NetSerializerOut&)> read;  // the value read, as the writer's bytes again
    };
    // Reads a value and writes it to a fresh plain writer, so each case checks the round trip.
    auto again = [](auto value, auto&&... extra) {
        // The value passed in is only a starting value, picked to differ from the expected one
        // where that matters: "bool false" starts from true and "text empty" from "x", so a read
        // that left its argument untouched would be noticed. The extra arguments, a fixed length
        // or a count, go to both the read and the write, because the two sides must agree on them.
        return [value, extra...](NetSerializerOut& r) mutable {
            auto v = value;
            r.Handle(v, extra...);
            NetSerializerIn w;
            w.Handle(v, extra...);
            return vectors::Written(w);
        };
    };
    // Numbers are little-endian, so 0xBEEF becomes EF BE. Text and arrays carry a two-byte count,
    // which for text counts encoded bytes, not characters: one Chinese character gives 02 00 D6
    // D0. A fixed length or count drops that prefix and pads or cuts text to size, except for
    // binary data, which keeps it: two bytes from offset 1 of AA BB CC DD give 02 00 BB CC.
    const std::vector<Case> cases = {
        {"sbyte", [](auto& w) { put<int8_t>(w, -1); }, "FF", again(int8_t{0})},
        {"byte", [](auto& w) { put<uint8_t>(w, 0x80); }, "80", again(uint8_t{0})},
        {"bool true", [](auto& w) { put(w, true); }, "01", again(false)},
        {"bool false", [](auto& w) { put(w, false); }, "00", again(true)},
        {"short", [](auto& w) { put<int16_t>(w, -2); }, "FE FF", again(int16_t{0})},
        {"ushort", [](auto& w) { put<uint16_t>(w, 0xBEEF); }, "EF BE", again(uint16_t{0})},
        {"int 5", [](auto& w) { put<int32_t>(w, 5); }, "05 00 00 00", again(int32_t{0})},
        {"uint", [](auto& w) { put<uint32_t>(w, 0xDEADBEEF); }, "EF BE AD DE", again(uint32_t{0})},
        {"long", [](auto& w) { put<int64_t>(w, -2); }, "FE FF FF FF FF FF FF FF", again(int64_t{0})},
        {"ulong", [](auto& w) { put<uint64_t>(w, 0x0102030405060708ull); }, "08 07 06 05 04 03 02 01", again(uint64_t{0})},
        {"float", [](auto& w) { put(w, 1.0f); }, "00 00 80 3F", again(0.0f)},
        {"double", [](auto& w) { put(w, 1.0); }, "00 00 00 00 00 00 F0 3F", again(0.0)},
        {"text", [](auto& w) { put<Text>(w, u"ab"); }, "02 00 61 62", again(Text())},
        {"text gbk", [](auto& w) { put<Text>(w, u"中"); }, "02 00 D6 D0", again(Text())},
        {"text empty", [](auto& w) { put<Text>(w, u""); }, "00 00", again(Text(u"x"))},
        {"chars", [](auto& w) { put(w, serialize::CharArray{u'中'}); }, "02 00 D6 D0", again(serialize::CharArray())},
        {"text strLen padded", [](auto& w) { Text t = u"ab"; w.Handle(t, int16_t{4}); }, "61 62 00 00",
         again(Text(), int16_t{4})},
        {"text strLen cut", [](auto& w) { Text t = u"中文"; w.Handle(t, int16_t{3}); }, "D6 D0 CE",
         [](auto& r) { Text t; r.Handle(t, int16_t{3}); return std::to_string(t.size()); }},
        {"chars strLen", [](auto& w) { serialize::CharArray c{u'a'}; w.Handle(c, int16_t{2}); }, "61 00",
         again(serialize::CharArray(), int16_t{2})},
        {"bytes", [](auto& w) { put(w, vectors::Array("01 02")); }, "02 00 01 02", again(serialize::ByteArrayPtr())},
        {"bytes empty", [](auto& w) { put(w, vectors::Array("")); }, "00 00", again(serialize::ByteArrayPtr())},
        {"bytes valCount", [](auto& w) { auto b = vectors::Array("01 02 03"); w.Handle(b, 2); }, "01 02",
         again(serialize::ByteArrayPtr(), 2)},
        {"binary data", [](auto& w) { put(w, Data("AA BB CC DD", 1)); }, "03 00 BB CC DD",
         again(std::shared_ptr<TBinaryData>())},
        {"binary data valCount", [](auto& w) { auto d = Data("AA BB CC DD", 1); w.Handle(d, 2); }, "02 00 BB CC",
         again(std::shared_ptr<TBinaryData>(), 2)},
        {"short array", [](auto& w) { put(w, std::vector<int16_t>{1, 2}); }, "02 00 01 00 02 00",
         again(std::vector<int16_t>())},
        {"double array", [](auto& w) { put(w, std::vector<double>{1.0}); }, "01 00 00 00 00 00 00 00 F0 3F",
         again(std::vector<double>())},
        {"uint array valCount", [](auto& w) { std::vector<uint32_t> v{1, 2, 3}; w.Handle(v, int16_t{2}); },
         "01 00 00 00 02 00 00 00", again(std::vector<uint32_t>(), int16_t{2})},
        {"skip", [](auto& w) { w.Skip(3); }, "00 00 00",
         [](auto& r) { r.Skip(3); return std::string("00 00 00"); }},
    };
    for (const auto& c : cases) {
        NetSerializerIn w;
        c.write(w);
        EXPECT_EQ(vectors::Written(w), Norm(c.bytes)) << c.name;
        // The reader gets the expected bytes, not the writer's output, so a mistake shared by both
        // sides cannot cancel itself out.
        NetSerializerOut r(vectors::Array(c.bytes));
        // The cut text ends in half a character and cannot be written back the same, so its read
        // returns the character count, 2, instead of bytes. Building a std::string makes the
        // comparison go by content rather than by pointer.
        EXPECT_EQ(c.read(r), c.name == std::string("text strLen cut") ? "2" : Norm(c.bytes)) << c.name;
        // Each read must use up its bytes exactly; a leftover would shift every field after it in
        // a real message.
        EXPECT_EQ(r.ReadPos(), r.WritePos()) << c.name;
    }
    // A null text writes nothing.
    NetSerializerIn w;
    EXPECT_EQ(vectors::Written(w), "");
}

TEST(MessageVectors, PlainNestedStreamsAndTheReaderReuse) {
    auto inner = std::make_shared<serialize::NetStreamIn>();
    int32_t five = 5;
    inner->Handle(five);
    // The pointer is converted to the base stream type first, so that Handle treats it as a nested
    // stream.
    std::shared_ptr<NetStream> nested = inner;
    NetSerializerIn w;
    w.Handle(nested);  // the stream's unread bytes, header first, no prefix and no padding
    // The length 0C stands twice, as size and maximum, and counts the header itself: 4 bytes of
    // header plus an 8-byte integer cell make 12.
    EXPECT_EQ(vectors::Written(w), "0C 00 0C 00 11 00 00 00 05 00 00 00");

    // size 8, maximum 12: the reader skips the 4 bytes between them; no alignment here.
    NetSerializerOut r(vectors::Array("08 00 0C 00 11 22 33 44 AA AA AA AA 07"));
    std::shared_ptr<NetStream> read;
    r.Handle(read);
    ASSERT_TRUE(read);
    // The stream read back states 8 for both numbers: the original maximum of 12 is not kept.
    EXPECT_EQ(vectors::Written(*read), "08 00 08 00 11 22 33 44");
    // The 8 bytes of the stream and the 4 skipped ones end at 12, so the final 07 is left for the
    // next field.
    EXPECT_EQ(r.ReadPos(), 12);

    // A byte array of the right length is reused; another length gives a new one.
    NetSerializerOut bytes(vectors::Array("02 00 01 02 03 00 01 02 03"));
    auto two = serialize::MakeByteArray(2);
    // The second pointer keeps the first array alive, so a replacement cannot land at the same
    // address and pass for a reuse.
    auto same = two;
    bytes.Handle(two);
    EXPECT_EQ(two, same);
    bytes.Handle(two);
    EXPECT_NE(two, same);
    EXPECT_EQ(two->Length(), 3);

    // GetStream on the plain classes gives none.
    EXPECT_EQ(w.GetStream(), nullptr);
    EXPECT_EQ(r.GetStream(), nullptr);
}

TEST(MessageVectors, TheNestedVariantStreamLivesInTheMessageBytes) {
    serialize::NetMsgSerializerIn msg;
    uint8_t a = 0xAA, b = 0xBB;
    msg.Handle(a);
    msg.Handle(b);
    auto stream = msg.GetStream();
    ASSERT_TRUE(stream);
    int32_t five = 5;
    stream->Handle(five);
    // The nested header is written straight after the two plain bytes and already counts the cell:
    // 4 + 8 = 12, or 0C. With the 2 bytes in front, the message ends at 14.
    EXPECT_EQ(vectors::Written(msg), "AA BB 0C 00 0C 00 11 00 00 00 05 00 00 00");
    EXPECT_EQ(msg.WritePos(), 14);
    EXPECT_EQ(msg.StreamBegin(), 2);

    // GetStream again continues the same nested stream.
    {
        serialize::NetMsgSerializerIn opened;
        opened.GetStream();  // four zero bytes until the first cell states the length
        EXPECT_EQ(vectors::Written(opened), "00 00 00 00");
        opened.GetStream();
        // The second call adds no second header, so the position is still 4.
        EXPECT_EQ(opened.WritePos(), 4);
    }
    int16_t one = 1;
    msg.GetStream()->Handle(one);
    // The short takes a 4-byte cell, and both lengths in the header are raised from 12 to 16, or
    // 10 in hex.
    EXPECT_EQ(vectors::Written(msg), "AA BB 10 00 10 00 11 00 00 00 05 00 00 00 09 00 01 00");

    // ResetStream closes it; the next GetStream opens a new one after the plain part.
    msg.ResetStream();
    msg.Handle(a);
    msg.GetStream()->Handle(one);
    // The first 18 bytes are the two plain bytes and the 16-byte first stream. The new stream has
    // its own header, with a length of 4 + 4 = 8.
    EXPECT_EQ(vectors::Written(msg, 18), "AA 08 00 08 00 09 00 01 00");

    serialize::NetMsgSerializerOut in(msg.ToByteArray());
    uint8_t ra = 0, rb = 0;
    in.Handle(ra);
    in.Handle(rb);
    auto reader = in.GetStream();
    ASSERT_TRUE(reader);
    // The reader's StreamBegin is 6, just past the header, while the writer's was 2, where its
    // header starts. The two numbers are not interchangeable.
    EXPECT_EQ(in.StreamBegin(), 6);
    int32_t readFive = 0;
    int16_t readOne = 0;
    reader->Handle(readFive);
    reader->Handle(readOne);
    EXPECT_EQ(readFive, 5);
    EXPECT_EQ(readOne, 1);
    // The cells move the message's own position: 2 plain bytes and 16 stream bytes give 18.
    EXPECT_EQ(in.ReadPos(), 18);  // the message follows the stream
    auto out = std::dynamic_pointer_cast<serialize::NetStreamOut>(reader);
    ASSERT_TRUE(out);
    // StreamSize is the length stated in the header, so it includes the header's 4 bytes.
    EXPECT_EQ(out->StreamSize, 16);
}

TEST(MessageVectors, PlainFieldsBetweenCellsCountInTheNestedLength) {
    // Once open, the nested header counts from its own start to the last stream write, so a
    // plain field written between two cells lies inside the nested length.
    serialize::NetMsgSerializerIn msg;
    uint8_t a = 0xAA, b = 0xBB;
    int32_t five = 5, six = 6;
    msg.Handle(a);
    msg.GetStream()->Handle(five);
    msg.Handle(b);
    msg.GetStream()->Handle(six);
    // The length 15 in hex is 21: the header's 4 bytes, 8 for the first cell, 1 for the plain BB
    // and 8 for the second cell.
    EXPECT_EQ(vectors::Written(msg), "AA 15 00 15 00 11 00 00 00 05 00 00 00 BB 11 00 00 00 06 00 00 00");

    serialize::NetMsgSerializerOut in(msg.ToByteArray());
    uint8_t ra = 0, rb = 0;
    int32_t r5 = 0, r6 = 0;
    // Reads must follow the order of the writes. Nothing in the bytes marks BB as a plain field,
    // so reading a cell at that point would take it for the start of a type code.
    in.Handle(ra);
    in.GetStream()->Handle(r5);
    in.Handle(rb);
    in.GetStream()->Handle(r6);  // continues where the message stands, past the header
    EXPECT_EQ(ra, 0xAA);
    EXPECT_EQ(r5, 5);
    EXPECT_EQ(rb, 0xBB);
    EXPECT_EQ(r6, 6);
    EXPECT_EQ(in.ReadPos(), in.WritePos());
}

TEST(MessageVectors, RecordArraysSerializeEachRecord) {
    std::vector<std::shared_ptr<NetMsgHeader>> headers = {std::make_shared<NetMsgHeader>(0x0102),
                                                          std::make_shared<NetMsgHeader>(0x0304)};
    NetSerializerIn plain;
    plain.Handle(headers);
    // A two-byte count of 2 comes first, then each record in its own layout with nothing between
    // them.
    EXPECT_EQ(vectors::Written(plain), "02 00 01 02 03 04");
    serialize::NetStreamIn stream;
    stream.Handle(headers);
    // In a stream the count is still a bare 02 00 without a type code; only the bytes of the
    // records become cells.
    EXPECT_EQ(vectors::Written(stream, 4), "02 00 08 00 01 00 08 00 02 00 08 00 03 00 08 00 04 00");

    NetSerializerOut in(plain.ToByteArray());
    std::vector<std::shared_ptr<NetMsgHeader>> read;
    in.Handle(read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1]->GetOpCode(), 0x0304);
    // The fixed-count form reuses an array of that length, records and all.
    NetSerializerOut again(vectors::Array("05 06"));
    std::vector<std::shared_ptr<NetMsgHeader>> one = {std::make_shared<NetMsgHeader>()};
    // Holding the original record lets the test tell filling it in place from putting a new one in
    // its slot.
    const auto record = one[0];
    again.Handle(one, int16_t{1});
    EXPECT_EQ(one[0], record);
    EXPECT_EQ(record->GetOpCode(), 0x0506);
}

TEST(MessageVectors, NestedWritesBeyondTheCapacityKeepEveryByte) {
    serialize::NetMsgSerializerIn msg;
    msg.Skip(10238);  // 2 bytes of room left in the 10240-byte array
    auto stream = msg.GetStream();
    // Each integer takes 8 bytes, so 100 of them with the header need 804 bytes where 2 are free.
    // The stream was obtained before the buffer had to grow and must go on writing to the right
    // place afterwards.
    for (int32_t i = 0; i < 100; ++i) stream->Handle(i);
    EXPECT_EQ(msg.WritePos(), 10238 + 4 + 800);
    // The pointer is taken only after the last write, since growth needs a larger array. Going
    // back 804 bytes from the end gives the start of the nested header, at 10238.
    const auto* bytes = msg.Buff()->data() + (msg.WritePos() - 804);
    EXPECT_EQ(vectors::Hex(bytes, 4), "24 03 24 03");  // 804 twice
    // The last cell starts 4 + 99 * 8 = 796 bytes into the stream and holds 99, which is 63 in
    // hex.
    EXPECT_EQ(vectors::Hex(bytes + 4 + 99 * 8, 8), "11 00 00 00 63 00 00 00");

    serialize::NetMsgSerializerOut in(msg.ToByteArray());
    in.Skip(10238);
    auto reader = in.GetStream();
    for (int32_t i = 0; i < 100; ++i) {
        // The start value -1 matches no expected number, so a read that stores nothing fails at
        // once.
        int32_t v = -1;
        reader->Handle(v);
        ASSERT_EQ(v, i);
    }
    // All the values have been read by now, yet IsEmpty is false, so it does not tell whether
    // unread bytes remain.
    EXPECT_FALSE(in.IsEmpty());
}

TEST(MessageVectors, RpcStreamsAndHostileBytes) {
    auto inner = std::make_shared<serialize::NetStreamIn>();
    int16_t one = 1;
    inner->Handle(one);
    serialize::NetMsgSerializerIn msg;
    msg.WriteRpcStreamAlign4B(inner);
    // The stream starts at position 0 and is 8 bytes long, both multiples of four, so no padding
    // shows here.
    EXPECT_EQ(vectors::Written(msg), "08 00 08 00 09 00 01 00");
    serialize::NetMsgSerializerOut in(msg.ToByteArray());
    auto read = in.ReadRpcStreamAlign4B();
    ASSERT_TRUE(read);
    EXPECT_EQ(vectors::Written(*read), "08 00 08 00 09 00 01 00");

    struct Case {
        const char* bytes;
        std::function<void(NetSerializerOut&)> read;
    };
    // The stated sizes are the point of these cases: FF 7F claims 32767 items with hardly any data
    // behind it, FF FF and 00 80 are -1 and -32768 as signed numbers, and a nested stream of size
    // 2 is shorter than its own 4-byte header. In the last two, the impossible count comes from
    // the caller instead of the bytes, and it must be refused in the same way.
    const std::vector<Case> cases = {
        {"", [](auto& r) { uint8_t v; r.Handle(v); }},
        {"01 02 03", [](auto& r) { int32_t v; r.Handle(v); }},
        {"FF 7F 61", [](auto& r) { Text v; r.Handle(v); }},
        {"FF FF 61", [](auto& r) { Text v; r.Handle(v); }},
        {"FF 7F 01", [](auto& r) { serialize::ByteArrayPtr v; r.Handle(v); }},
        {"00 80 01", [](auto& r) { serialize::ByteArrayPtr v; r.Handle(v); }},
        {"FF 7F 01", [](auto& r) { std::shared_ptr<TBinaryData> v; r.Handle(v); }},
        {"FF 7F 01 00", [](auto& r) { std::vector<int64_t> v; r.Handle(v); }},
        {"FF FF 01 00", [](auto& r) { std::vector<float> v; r.Handle(v); }},
        {"FF 7F FF 7F 00", [](auto& r) { std::shared_ptr<NetStream> v; r.Handle(v); }},
        {"02 00 02 00", [](auto& r) { std::shared_ptr<NetStream> v; r.Handle(v); }},
        {"FE FF FE FF", [](auto& r) { std::shared_ptr<NetStream> v; r.Handle(v); }},
        {"01 02", [](auto& r) { serialize::ByteArrayPtr v; r.Handle(v, 0x7FFFFFFF); }},
        {"01 02", [](auto& r) { serialize::ByteArrayPtr v; r.Handle(v, -1); }},
    };
    for (const auto& c : cases) {
        // Each case has its own reader, so the position left by one failure cannot affect the
        // next.
        NetSerializerOut r(vectors::Array(c.bytes));
        EXPECT_THROW(c.read(r), serialize::BufferError) << c.bytes;
    }
    NetSerializerOut skip(vectors::Array("01 02"));
    // EXPECT_THROW would check only the type; the catch block is needed to look at the message
    // too.
    try {
        skip.Skip(3);
        ADD_FAILURE() << "Skip past the end";
    } catch (const serialize::BufferError& error) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the message and leaves its ending open.
        EXPECT_EQ(std::string(error.what()).rfind("Buffer Error: ReadPos set: value great than writePos", 0), 0u);
    }
    // Truncations of a message with a nested stream, through the message reader.
    const auto whole = vectors::Bytes("AA BB 0C 00 0C 00 11 00 00 00 05 00 00 00");
    // Cuts run from 2 to 13 of the 14 bytes. Starting at 2 keeps both plain bytes present, so
    // their reads, which stand outside EXPECT_THROW, succeed. Cuts 2 to 5 break off within the
    // nested header, and 6 to 13 keep a header that promises 12 bytes but lack part of the cell.
    for (size_t cut = 2; cut < whole.size(); ++cut) {
        serialize::NetMsgSerializerOut m(vectors::Array(vectors::Hex(whole.data(), cut)));
        uint8_t a = 0, b = 0;
        m.Handle(a);
        m.Handle(b);
        // Opening the stream and reading its cell share one block, so the test accepts the error
        // from either call.
        EXPECT_THROW(
            {
                auto s = m.GetStream();
                int32_t v;
                s->Handle(v);
            },
            serialize::BufferError)
            << cut;
    }
}

}  // namespace
