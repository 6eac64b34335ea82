// Independent byte vectors for the stream writer: every cell type, the compact integer
// forms at their boundaries, texts and their padding, byte runs, nested streams, arrays,
// variants, the header keeper and the writer's errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VectorBytes.h"
#include "serialize/buffer/BufferError.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"

namespace {

using serialize::BaseVariant;
using serialize::NetStream;
using serialize::NetStreamIn;
using serialize::TBinaryData;
using vectors::Norm;

// Checks the stream writer by comparing the bytes left in its buffer with hex literals typed by
// hand, so the expected values do not depend on the reading side. One table pairs a write action
// with the bytes that must follow the stream header, and a single loop runs each entry on a new
// stream. Separate tests cover what a table row cannot show: reuse and sharing of buffers,
// nesting, refused calls and size limits. The helpers at the top build the arguments, since a
// call's C++ type or a variant's type number selects the cell that is written.
template <typename T>
void put(NetStreamIn& s, T value) {
    // The value is a named lvalue of exactly T, so the template argument picks the Handle
    // overload. put<int8_t>(s, 5) gives 09 00 05 00, while put<int32_t>(s, 5) gives 11 00 00 00 05
    // 00 00 00; dropping the explicit type from a row can therefore change the cell under test.
    s.Handle(value);
}

using vectors::Data;

// Which field matters depends on the type number: the integer types use lVal, 18 and 34 use dbVal,
// and 64 to 67 use obj. Fields left at their defaults do not show up in the expected bytes, except
// that a missing obj makes types 64 and 66 fail, which the error test relies on.
BaseVariant variant(uint8_t type, int64_t lVal = 0, double dbVal = 0, BaseVariant::Object obj = {}) {
    BaseVariant v;
    v.type = type;
    v.lVal = lVal;
    v.dbVal = dbVal;
    v.obj = std::move(obj);
    return v;
}

// One row of the table. The name appears only in failure messages, so it should identify the row
// by itself. The action must do all its writing on the stream it is given, because the loop
// compares everything after the header with the cell.
struct CellCase {
    const char* name;
    std::function<void(NetStreamIn&)> write;
    const char* cell;  // the bytes after the stream's 4-byte header
};

// Rows are independent and their order has no effect. The generic lambdas become functions on
// NetStreamIn through the std::function field, and they capture nothing: the constants below are
// constexpr and are used as plain values. Making those constants ordinary variables would require
// captures.
std::vector<CellCase> cellCases() {
    // Limits of the signed compact forms, which hold 3 or 7 payload bytes after the type byte.
    // 2^23 - 1 fits as FF FF 7F, but 2^23 would be 00 00 80, the same three bytes as -2^23, so it
    // moves to the 7-byte form 1B. The same happens at 2^55, where the cell becomes 21 00 08 00
    // plus eight bytes.
    constexpr int64_t p23 = int64_t{1} << 23, p55 = int64_t{1} << 55;
    // The unsigned forms have no sign bit to keep free, so their limits lie one bit higher. 2^24 -
    // 1 still fits as 0C FF FF FF, 2^24 needs 1A with seven bytes, and 2^56 needs 20 00 08 00 with
    // eight.
    constexpr uint64_t u24 = uint64_t{1} << 24, u56 = uint64_t{1} << 56;
    // Numbers are little-endian, and one-byte integers are widened to two bytes: -1 as int8_t
    // gives FF FF, 255 as uint8_t gives FF 00. A text's count includes its terminating zero but
    // not the padding, so "abcd" states 5 and occupies 8 bytes. For 64-bit variants the value
    // decides the compact form, not the type number: type 32 holding 5 is written as 0C 05 00 00,
    // and type 12 holding -1 takes the full form because it is read as unsigned.
    return {
        {"null", [](auto& s) { s.HandleNull(); }, "01 00 00 00"},
        {"skip variant writes a null", [](auto& s) { s.SkipVariant(); }, "01 00 00 00"},
        {"sbyte -1", [](auto& s) { put<int8_t>(s, -1); }, "09 00 FF FF"},
        {"sbyte 5", [](auto& s) { put<int8_t>(s, 5); }, "09 00 05 00"},
        {"byte 255", [](auto& s) { put<uint8_t>(s, 255); }, "08 00 FF 00"},
        {"short -2", [](auto& s) { put<int16_t>(s, -2); }, "09 00 FE FF"},
        {"ushort", [](auto& s) { put<uint16_t>(s, 0xBEEF); }, "08 00 EF BE"},
        {"bool true", [](auto& s) { put(s, true); }, "08 00 01 00"},
        {"bool false", [](auto& s) { put(s, false); }, "08 00 00 00"},
        {"int 5", [](auto& s) { put<int32_t>(s, 5); }, "11 00 00 00 05 00 00 00"},
        {"int -1", [](auto& s) { put<int32_t>(s, -1); }, "11 00 00 00 FF FF FF FF"},
        {"uint", [](auto& s) { put<uint32_t>(s, 0xDEADBEEF); }, "10 00 00 00 EF BE AD DE"},
        {"float 1", [](auto& s) { put(s, 1.0f); }, "12 00 00 00 00 00 80 3F"},
        {"double 1", [](auto& s) { put(s, 1.0); }, "22 00 08 00 00 00 00 00 00 00 F0 3F"},
        {"rpc op", [](auto& s) { uint32_t op = 7; s.HandleRpcOP(op); }, "1F 00 04 00 07 00 00 00"},
        // long: 24-bit, 56-bit and full forms at each boundary
        {"long 5", [](auto& s) { put<int64_t>(s, 5); }, "0D 05 00 00"},
        {"long 0", [](auto& s) { put<int64_t>(s, 0); }, "0D 00 00 00"},
        {"long -1", [](auto& s) { put<int64_t>(s, -1); }, "0D FF FF FF"},
        {"long 2^23-1", [](auto& s) { put<int64_t>(s, p23 - 1); }, "0D FF FF 7F"},
        {"long -2^23", [](auto& s) { put<int64_t>(s, -p23); }, "0D 00 00 80"},
        {"long 2^23", [](auto& s) { put<int64_t>(s, p23); }, "1B 00 00 80 00 00 00 00"},
        {"long -2^23-1", [](auto& s) { put<int64_t>(s, -p23 - 1); }, "1B FF FF 7F FF FF FF FF"},
        {"long 2^55-1", [](auto& s) { put<int64_t>(s, p55 - 1); }, "1B FF FF FF FF FF FF 7F"},
        {"long -2^55", [](auto& s) { put<int64_t>(s, -p55); }, "1B 00 00 00 00 00 00 80"},
        {"long 2^55", [](auto& s) { put<int64_t>(s, p55); }, "21 00 08 00 00 00 00 00 00 00 80 00"},
        {"long -2^55-1", [](auto& s) { put<int64_t>(s, -p55 - 1); }, "21 00 08 00 FF FF FF FF FF FF 7F FF"},
        {"long min", [](auto& s) { put<int64_t>(s, INT64_MIN); }, "21 00 08 00 00 00 00 00 00 00 00 80"},
        {"WriteLong", [](auto& s) { s.WriteLong(-1); }, "0D FF FF FF"},
        // ulong
        {"ulong 0", [](auto& s) { put<uint64_t>(s, 0); }, "0C 00 00 00"},
        {"ulong 2^24-1", [](auto& s) { put<uint64_t>(s, u24 - 1); }, "0C FF FF FF"},
        {"ulong 2^24", [](auto& s) { put<uint64_t>(s, u24); }, "1A 00 00 00 01 00 00 00"},
        {"ulong 2^56-1", [](auto& s) { put<uint64_t>(s, u56 - 1); }, "1A FF FF FF FF FF FF FF"},
        {"ulong 2^56", [](auto& s) { put<uint64_t>(s, u56); }, "20 00 08 00 00 00 00 00 00 00 00 01"},
        {"ulong max", [](auto& s) { put<uint64_t>(s, UINT64_MAX); }, "20 00 08 00 FF FF FF FF FF FF FF FF"},
        {"WriteULong", [](auto& s) { s.WriteULong(u24); }, "1A 00 00 00 01 00 00 00"},
        // texts: GBK, a terminating zero, padding to align4(n)
        {"text ab", [](auto& s) { put<serialize::Text>(s, u"ab"); }, "41 00 03 00 61 62 00 00"},
        {"text empty", [](auto& s) { put<serialize::Text>(s, u""); }, "41 00 01 00 00 00 00 00"},
        {"text abc", [](auto& s) { put<serialize::Text>(s, u"abc"); }, "41 00 04 00 61 62 63 00"},
        {"text abcd", [](auto& s) { put<serialize::Text>(s, u"abcd"); }, "41 00 05 00 61 62 63 64 00 00 00 00"},
        {"text zhong", [](auto& s) { put<serialize::Text>(s, u"中"); }, "41 00 03 00 D6 D0 00 00"},
        {"chars ab", [](auto& s) { put(s, serialize::CharArray{u'a', u'b'}); }, "41 00 03 00 61 62 00 00"},
        // byte runs
        {"bytes 5", [](auto& s) { put(s, vectors::Array("01 02 03 04 05")); }, "40 00 05 00 01 02 03 04 05 00 00 00"},
        {"bytes empty", [](auto& s) { put(s, vectors::Array("")); }, "40 00 00 00"},
        {"bytes 4", [](auto& s) { put(s, vectors::Array("01 02 03 04")); }, "40 00 04 00 01 02 03 04"},
        {"binary data unread", [](auto& s) { put(s, Data("AA BB CC DD", 1)); }, "40 00 03 00 BB CC DD 00"},
        {"binary data count", [](auto& s) { auto d = Data("AA BB CC DD", 1); s.Handle(d, 2); }, "40 00 02 00 BB CC 00 00"},
        {"WriteBinaryAlign4B", [](auto& s) { s.WriteBinaryAlign4B(Data("AA BB CC")); }, "03 00 AA BB CC 00"},
        {"WriteBinaryAlign4B empty", [](auto& s) { s.WriteBinaryAlign4B(Data("")); }, "00 00"},
        // WriteStringAlign4B: int16 (bytes + 1), the bytes, zeros to align4(bytes + 1)
        {"StringAlign4B utf8", [](auto& s) { s.WriteStringAlign4B(u"ab", 0); }, "03 00 61 62 00 00"},
        {"StringAlign4B gbk", [](auto& s) { s.WriteStringAlign4B(u"中", 1); }, "03 00 D6 D0 00 00"},
        {"StringAlign4B utf16", [](auto& s) { s.WriteStringAlign4B(u"abc", 2); }, "07 00 61 00 62 00 63 00 00 00"},
        {"StringAlign4B ascii", [](auto& s) { s.WriteStringAlign4B(u"abc", 3); }, "04 00 61 62 63 00"},
        {"StringAlign4B empty", [](auto& s) { s.WriteStringAlign4B(u"", 0); }, "01 00 00 00 00 00"},
        // arrays: int16 count without a type byte, then one cell per element
        {"short array", [](auto& s) { put(s, std::vector<int16_t>{1, 2}); }, "02 00 09 00 01 00 09 00 02 00"},
        {"int array empty", [](auto& s) { put(s, std::vector<int32_t>{}); }, "00 00"},
        {"double array", [](auto& s) { put(s, std::vector<double>{0.5}); }, "01 00 22 00 08 00 00 00 00 00 00 00 E0 3F"},
        {"long array", [](auto& s) { put(s, std::vector<int64_t>{1, int64_t{1} << 23}); },
         "02 00 0D 01 00 00 1B 00 00 80 00 00 00 00"},
        {"ushort array fixed count", [](auto& s) { std::vector<uint16_t> v{1, 2, 3}; s.Handle(v, int16_t{2}); },
         "08 00 01 00 08 00 02 00"},
        {"skip 3", [](auto& s) { s.Skip(3); }, "00 00 00"},
        // variants by type
        {"variant 0", [](auto& s) { auto v = variant(0); s.Handle(v); }, "01 00 00 00"},
        {"variant 1", [](auto& s) { auto v = variant(1); s.Handle(v); }, "01 00 00 00"},
        {"variant 8", [](auto& s) { auto v = variant(8, 0x1234); s.Handle(v); }, "08 00 34 12"},
        {"variant 9", [](auto& s) { auto v = variant(9, -2); s.Handle(v); }, "09 00 FE FF"},
        {"variant 10", [](auto& s) { auto v = variant(10, 7); s.Handle(v); }, "10 00 00 00 07 00 00 00"},
        {"variant 16", [](auto& s) { auto v = variant(16, 0xFFFFFFFF); s.Handle(v); }, "10 00 00 00 FF FF FF FF"},
        {"variant 11", [](auto& s) { auto v = variant(11, -1); s.Handle(v); }, "11 00 00 00 FF FF FF FF"},
        {"variant 17", [](auto& s) { auto v = variant(17, 5); s.Handle(v); }, "11 00 00 00 05 00 00 00"},
        {"variant 12 compact", [](auto& s) { auto v = variant(12, 5); s.Handle(v); }, "0C 05 00 00"},
        {"variant 32 compact", [](auto& s) { auto v = variant(32, 5); s.Handle(v); }, "0C 05 00 00"},
        {"variant 26", [](auto& s) { auto v = variant(26, int64_t{1} << 24); s.Handle(v); }, "1A 00 00 00 01 00 00 00"},
        {"variant 12 of -1 is the full ulong", [](auto& s) { auto v = variant(12, -1); s.Handle(v); },
         "20 00 08 00 FF FF FF FF FF FF FF FF"},
        {"variant 13", [](auto& s) { auto v = variant(13, -1); s.Handle(v); }, "0D FF FF FF"},
        {"variant 27 compact", [](auto& s) { auto v = variant(27, 3); s.Handle(v); }, "0D 03 00 00"},
        {"variant 33", [](auto& s) { auto v = variant(33, int64_t{1} << 55); s.Handle(v); },
         "21 00 08 00 00 00 00 00 00 00 80 00"},
        {"variant 18", [](auto& s) { auto v = variant(18, 0, 0.5); s.Handle(v); }, "12 00 00 00 00 00 00 3F"},
        {"variant 31", [](auto& s) { auto v = variant(31, 9); s.Handle(v); }, "1F 00 04 00 09 00 00 00"},
        {"variant 34", [](auto& s) { auto v = variant(34, 0, 1.0); s.Handle(v); }, "22 00 08 00 00 00 00 00 00 00 F0 3F"},
        {"variant 64", [](auto& s) { auto v = variant(64, 0, 0, vectors::Array("01 02")); s.Handle(v); },
         "40 00 02 00 01 02 00 00"},
        {"variant 65", [](auto& s) { auto v = variant(65, 0, 0, serialize::Text(u"ab")); s.Handle(v); },
         "41 00 03 00 61 62 00 00"},
        {"variant 66 is written as GBK", [](auto& s) { auto v = variant(66, 0, 0, serialize::Text(u"中")); s.Handle(v); },
         "41 00 03 00 D6 D0 00 00"},
        {"variant 67 is written as GBK", [](auto& s) { auto v = variant(67, 0, 0, serialize::Text(u"ab")); s.Handle(v); },
         "41 00 03 00 61 62 00 00"},
        // lVal and dbVal narrow to the cell's width
        {"variant 9 narrows", [](auto& s) { auto v = variant(9, 0x12345); s.Handle(v); }, "09 00 45 23"},
        {"variant 8 narrows", [](auto& s) { auto v = variant(8, -1); s.Handle(v); }, "08 00 FF FF"},
        {"variant 17 narrows", [](auto& s) { auto v = variant(17, (int64_t{1} << 32) + 5); s.Handle(v); },
         "11 00 00 00 05 00 00 00"},
        {"variant 18 beyond float", [](auto& s) { auto v = variant(18, 0, 1e300); s.Handle(v); }, "12 00 00 00 00 00 80 7F"},
        {"variant 31 narrows", [](auto& s) { auto v = variant(31, -1); s.Handle(v); }, "1F 00 04 00 FF FF FF FF"},
        {"variant 4 writes nothing", [](auto& s) { auto v = variant(4, 1); s.Handle(v); }, ""},
        {"variant 35 writes nothing", [](auto& s) { auto v = variant(35, 1); s.Handle(v); }, ""},
        {"variant 200 writes nothing", [](auto& s) { auto v = variant(200, 1); s.Handle(v); }, ""},
    };
}

TEST(StreamWriterVectors, EachCellHasTheseBytesAndTheHeaderStatesTheLength) {
    for (const auto& c : cellCases()) {
        // A new stream per row keeps the header length equal to this row's bytes plus 4, whatever
        // ran before.
        NetStreamIn stream;
        c.write(stream);
        // Both sides go through the same hex formatter, so spacing in the table cannot cause a
        // mismatch.
        const auto cell = Norm(c.cell);
        EXPECT_EQ(vectors::Written(stream, 4), cell) << c.name;
        const int32_t length = stream.WritePos();
        // The expected length comes from the literal, not from the stream. For "int 5" it is 4 + 8
        // = 12.
        EXPECT_EQ(length, 4 + static_cast<int32_t>(vectors::Bytes(c.cell).size())) << c.name;
        // No closing call comes between the write and this check, so the header must already be up
        // to date when the write returns.
        const std::string header = vectors::Hex(stream.Buff()->data(), 4);
        const uint8_t lo = length & 0xFF, hi = length >> 8;
        // The header is the total length, itself included, stored twice as a little-endian 16-bit
        // number: 12 gives 0C 00 0C 00. The temporary vector lives until the end of the full
        // expression, so its pointer stays valid while Hex reads it.
        EXPECT_EQ(header, vectors::Hex(std::vector<uint8_t>{lo, hi, lo, hi}.data(), 4)) << c.name;
        EXPECT_EQ(stream.StreamSize, length) << c.name;
        EXPECT_EQ(stream.StreamMaxSize, length) << c.name;
    }
}

// Each class is checked by its own default-constructed object, so a different default in one of
// them is reported on its own line.
TEST(StreamWriterVectors, EveryBufferClassStartsAt10240) {
    EXPECT_EQ(NetStreamIn().Capacity(), 10240);
    EXPECT_EQ(serialize::NetStreamOut().Capacity(), 10240);
    EXPECT_EQ(NetStream().Capacity(), 10240);
}

TEST(StreamWriterVectors, ANewWriterAndTheListedExample) {
    NetStreamIn stream;
    // The header exists from construction and counts its own four bytes.
    EXPECT_EQ(vectors::Written(stream), "04 00 04 00");
    put<int32_t>(stream, 5);
    EXPECT_EQ(vectors::Written(stream), "0C 00 0C 00 11 00 00 00 05 00 00 00");
    EXPECT_EQ(stream.StreamSize, 12);
    // Reset must restore the header and StreamSize together with the write position; otherwise a
    // reused stream would still state the 12 bytes of its previous content.
    stream.Reset();
    EXPECT_EQ(vectors::Written(stream), "04 00 04 00");
    EXPECT_EQ(stream.StreamSize, 4);
}

TEST(StreamWriterVectors, NestedStreamsCarryTheirOwnHeaderAndArePaddedToTheirCount) {
    auto inner = std::make_shared<NetStreamIn>();
    put<int32_t>(*inner, 5);
    // Handle is passed a shared_ptr to the base type, which is a different type from the
    // shared_ptr<NetStreamIn> used to fill the stream.
    std::shared_ptr<NetStream> nested = inner;
    NetStreamIn outer;
    // The nested stream's first header field doubles as the cell's count, so no separate count is
    // written. Unlike a plain byte run, this count includes the four header bytes: 0C 00 is the
    // whole inner stream. The outer length is 4 + 2 + 12 = 18, or 12 in hex.
    outer.Handle(nested);
    // 40 00, then the nested stream's 12 bytes: 2 + align4(12) = 14, the one cell not 4-aligned.
    EXPECT_EQ(vectors::Written(outer), "12 00 12 00 40 00 0C 00 0C 00 11 00 00 00 05 00 00 00");
    EXPECT_EQ(inner->ReadPos(), 0);  // the source does not move

    // A stream without cells still contributes its 4-byte header, and align4(4) needs no padding,
    // so the stream around it is 4 + 2 + 4 = 10 bytes long.
    std::shared_ptr<NetStream> empty = std::make_shared<NetStreamIn>();
    auto middle = std::make_shared<NetStreamIn>();
    middle->Handle(empty);  // 40 00 04 00 04 00: a 10-byte stream
    EXPECT_EQ(vectors::Written(*middle), "0A 00 0A 00 40 00 04 00 04 00");
    std::shared_ptr<NetStream> asStream = middle;
    NetStreamIn top;
    top.Handle(asStream);  // 40 00, its 10 bytes, 2 zeros to align4(10)
    // The two padding zeros belong to the outer cell; the nested count stays 0A 00.
    EXPECT_EQ(vectors::Written(top, 4), "40 00 0A 00 0A 00 40 00 04 00 04 00 00 00");
}

TEST(StreamWriterVectors, ResetOverAnotherBufferAndContinuing) {
    // Reset(rhs): shares rhs's array and positions, appends four zero bytes, and the header
    // keeper stores the new write position into bytes 0-3 of the shared array.
    serialize::TMemoryBufferEx rhs(16);
    // Puts 11 22 into bytes 0 and 1, exactly where the header will be stored.
    rhs.WriteShort(0x2211);
    NetStreamIn joined;
    joined.Reset(rhs);
    // Compares the array pointers: the storage is shared, not copied.
    EXPECT_EQ(joined.Buff(), rhs.Buff());
    // 2 bytes already written plus the 4 appended zeros.
    EXPECT_EQ(joined.WritePos(), 6);
    // The header has replaced the short and the first two appended zeros; only the last two zeros
    // remain. Whatever rhs held in its first four bytes is lost.
    EXPECT_EQ(vectors::Hex(rhs.Buff()->data(), 6), "06 00 06 00 00 00");

    // ResetToContinue: writes go on after rhs's data and the header follows them.
    NetStreamIn first;
    put<int32_t>(first, 5);
    NetStreamIn more;
    more.ResetToContinue(first);
    // Unlike Reset above, this appends nothing: the position is still the 12 bytes of the first
    // stream.
    EXPECT_EQ(more.WritePos(), 12);
    put<int16_t>(more, 1);
    // Read through the first stream's array to show that the new cell landed there. The count of
    // 16 is given explicitly because the write went through the other stream's position. The
    // header now states 12 + 4 = 16, 10 in hex.
    EXPECT_EQ(vectors::Hex(first.Buff()->data(), 16), "10 00 10 00 11 00 00 00 05 00 00 00 09 00 01 00");
}

TEST(StreamWriterVectors, TheWritersErrors) {
    const std::string notImplemented = "Not implemented.";
    // One stream serves all the refused calls, so a stray type byte or count from any of them
    // would still be there at the checks below.
    NetStreamIn s;
    serialize::Text text = u"ab";
    serialize::CharArray chars{u'a'};
    auto bytes = vectors::Array("01");
    const auto& expectMessage = vectors::ExpectMessage;
    // An explicit length is refused for texts, char arrays and byte arrays, although the table
    // shows it working for TBinaryData and for number arrays. ExpectMessage compares only the
    // start of the error text.
    expectMessage([&] { s.Handle(text, int16_t{2}); }, notImplemented, "text strLen");
    expectMessage([&] { s.Handle(chars, int16_t{2}); }, notImplemented, "chars strLen");
    expectMessage([&] { s.Handle(bytes, 1); }, notImplemented, "bytes valCount");
    expectMessage([&] { s.GetStream(); }, "Don't call GetStream in NetStreamIn;", "GetStream");
    // The table covers encodings 0 to 3; 4 and -1 are the nearest values outside that range.
    expectMessage([&] { s.WriteStringAlign4B(u"ab", 4); }, "错误的类型, 与string不匹配", "encoding 4");
    expectMessage([&] { s.WriteStringAlign4B(u"ab", -1); }, "错误的类型, 与string不匹配", "encoding -1");
    EXPECT_EQ(vectors::Written(s), "04 00 04 00");  // nothing of the refused calls was written

    // A variant's obj of the wrong kind, or none, is a type error, and writes nothing.
    const std::vector<BaseVariant> wrong = {variant(64, 0, 0, serialize::Text(u"x")), variant(64),
                                            variant(65, 0, 0, vectors::Array("01")), variant(66)};
    // Copies the variant, giving Handle a modifiable object although the vector is const.
    for (auto v : wrong) {
        // The type is converted to int because a uint8_t would be printed as a character.
        EXPECT_THROW(s.Handle(v), serialize::TypeError) << int(v.type);
    }
    serialize::ByteArrayPtr none;
    // A null pointer passed directly is a BufferError, whereas a variant without an obj is a
    // TypeError.
    EXPECT_THROW(s.Handle(none), serialize::BufferError);
    std::shared_ptr<TBinaryData> noData;
    EXPECT_THROW(s.Handle(noData), serialize::BufferError);
    EXPECT_EQ(vectors::Written(s), "04 00 04 00");
}

TEST(StreamWriterVectors, SizesBeyondTheSigned16BitFieldsAreRefused) {
    NetStreamIn s;
    // 40000 exceeds the int16 maximum of 32767. The three calls reach the limit through text
    // bytes, run bytes and element count, and the check after them requires that no partial cell
    // remains.
    EXPECT_THROW(put(s, serialize::Text(40000, u'a')), serialize::BufferError);
    EXPECT_THROW(put(s, serialize::MakeByteArray(40000)), serialize::BufferError);
    EXPECT_THROW(put(s, std::vector<int16_t>(40000)), serialize::BufferError);
    EXPECT_EQ(vectors::Written(s), "04 00 04 00");
    // The largest stream the header can state.
    put(s, serialize::MakeByteArray(32767 - 4 - 4 - 3));
    // The run is 32756 bytes, a multiple of 4, so it needs no padding: 4 for the header, 4 for
    // type and count, 32756 of data. One byte more would pad to 32760 and bring the total to
    // 32768, past the int16 maximum.
    EXPECT_EQ(s.WritePos(), 32764);
    // An int cell takes 8 bytes and would end at 32772. The refusal must leave both the write
    // position and StreamSize as they were, so that the header keeps matching the content.
    EXPECT_THROW(put<int32_t>(s, 1), serialize::BufferError);
    EXPECT_EQ(s.WritePos(), 32764);
    EXPECT_EQ(s.StreamSize, 32764);
}

}  // namespace
