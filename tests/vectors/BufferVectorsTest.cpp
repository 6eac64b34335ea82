// Independent byte vectors for the memory buffer: typed layouts, every text form, the
// growth and compaction policy, notifications, size measuring and the read errors.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "VectorBytes.h"
#include "engine/log/Log.h"
#include "serialize/buffer/BufferError.h"
#include "serialize/buffer/TBinaryData.h"
#include "serialize/buffer/TMemoryBufferEx.h"
#include "serialize/text/EncodeHelper.h"

namespace {

using serialize::ByteArrayPtr;
using serialize::CharArray;
using serialize::TBinaryData;
using serialize::TMemoryBufferEx;
using vectors::Norm;
using vectors::Written;

// One write and what it must leave behind. The bytes are hex text, and the result is the count the
// operation returns, which for a prefixed text leaves out the two prefix bytes.
struct WriteCase {
    const char* name;
    std::function<int32_t(TMemoryBufferEx&)> write;  // returns the operation's result (0 for void)
    const char* bytes;
    int32_t result;
};

TEST(BufferVectors, TypedAndTextWritesLayOutTheseBytes) {
    // An absent text differs from an empty one. Without a width, null writes nothing at all, while
    // an empty text still writes its zero prefix; with a width, null becomes zero bytes over the
    // whole field.
    const std::optional<std::u16string_view> null;
    // Prefixes count bytes, not characters: u"ab" in UTF-16 writes 04 00 and four bytes, and
    // returns 4. A width counts UTF-16 units for WriteString but bytes for the UTF-8 and GBK
    // forms, so width 4 makes 8 bytes in the first and 4 in the others. Cutting ignores character
    // borders: 中文 in GBK at width 3 ends with CE, the first half of its second character.
    const std::vector<WriteCase> cases = {
        {"SByte -1", [](auto& b) { b.WriteSByte(-1); return 0; }, "FF", 0},
        {"Byte 0x80", [](auto& b) { b.WriteByte(0x80); return 0; }, "80", 0},
        {"Short -2", [](auto& b) { b.WriteShort(-2); return 0; }, "FE FF", 0},
        {"UShort 0xBEEF", [](auto& b) { b.WriteUShort(0xBEEF); return 0; }, "EF BE", 0},
        {"Int 1", [](auto& b) { b.WriteInt(1); return 0; }, "01 00 00 00", 0},
        {"Int min", [](auto& b) { b.WriteInt(INT32_MIN); return 0; }, "00 00 00 80", 0},
        {"UInt", [](auto& b) { b.WriteUInt(0xDEADBEEF); return 0; }, "EF BE AD DE", 0},
        {"Int64 -2", [](auto& b) { b.WriteInt64(-2); return 0; }, "FE FF FF FF FF FF FF FF", 0},
        {"UInt64", [](auto& b) { b.WriteUInt64(0x0102030405060708ull); return 0; }, "08 07 06 05 04 03 02 01", 0},
        {"Float 1", [](auto& b) { b.WriteFloat(1.0f); return 0; }, "00 00 80 3F", 0},
        {"Float -0.5", [](auto& b) { b.WriteFloat(-0.5f); return 0; }, "00 00 00 BF", 0},
        {"Double 1", [](auto& b) { b.WriteDouble(1.0); return 0; }, "00 00 00 00 00 00 F0 3F", 0},
        {"Double -0", [](auto& b) { b.WriteDouble(-0.0); return 0; }, "00 00 00 00 00 00 00 80", 0},
        {"Double inf", [](auto& b) { b.WriteDouble(INFINITY); return 0; }, "00 00 00 00 00 00 F0 7F", 0},
        {"WriteBytes 3 of 4", [](auto& b) { b.WriteBytes(0x04030201, 3); return 0; }, "01 02 03", 0},
        {"WriteBytes 0", [](auto& b) { b.WriteBytes(0x04030201, 0); return 0; }, "", 0},
        {"WriteBytes 4 of -2", [](auto& b) { b.WriteBytes(-2, 4); return 0; }, "FE FF FF FF", 0},
        {"Fill", [](auto& b) { b.Fill(0xAB, 3); return 0; }, "AB AB AB", 0},
        {"Write slice", [](auto& b) { b.Write(vectors::Array("01 02 03 04"), 1, 2); return 0; }, "02 03", 0},
        {"Write whole", [](auto& b) { b.Write(vectors::Array("01 02 03")); return 0; }, "01 02 03", 0},
        // Prefixed texts: int16 byte count, then the bytes.
        {"String ab", [](auto& b) { return b.WriteString(u"ab"); }, "04 00 61 00 62 00", 4},
        {"String empty", [](auto& b) { return b.WriteString(u""); }, "00 00", 0},
        {"String chars", [](auto& b) { return b.WriteString(CharArray{u'a', u'b'}); }, "04 00 61 00 62 00", 4},
        {"String surrogate pair", [](auto& b) { return b.WriteString(u"\U0001F600"); }, "04 00 3D D8 00 DE", 4},
        {"Utf8 ab", [](auto& b) { return b.WriteStringUtf8(u"ab"); }, "02 00 61 62", 2},
        {"Utf8 zhong", [](auto& b) { return b.WriteStringUtf8(u"中"); }, "03 00 E4 B8 AD", 3},
        {"Utf8 chars", [](auto& b) { return b.WriteStringUtf8(CharArray{u'中'}); }, "03 00 E4 B8 AD", 3},
        {"GBK zhongwen", [](auto& b) { return b.WriteStringGBK(u"中文"); }, "04 00 D6 D0 CE C4", 4},
        {"GBK ascii", [](auto& b) { return b.WriteStringGBK(u"ab"); }, "02 00 61 62", 2},
        {"String null", [null](auto& b) { return b.WriteString(null); }, "", 0},
        {"Utf8 null", [null](auto& b) { return b.WriteStringUtf8(null); }, "", 0},
        {"GBK null", [null](auto& b) { return b.WriteStringGBK(null); }, "", 0},
        // Fixed widths: cut or zero-padded to exactly the width, no prefix.
        {"String ab width 4", [](auto& b) { return b.WriteString(u"ab", 4); }, "61 00 62 00 00 00 00 00", 8},
        {"String abc width 2", [](auto& b) { return b.WriteString(u"abc", 2); }, "61 00 62 00", 4},
        {"String ab width 2", [](auto& b) { return b.WriteString(u"ab", 2); }, "61 00 62 00", 4},
        {"String width 0", [](auto& b) { return b.WriteString(u"ab", 0); }, "", 0},
        {"String null width 3", [null](auto& b) { return b.WriteString(null, 3); }, "00 00 00 00 00 00", 6},
        {"String chars width 3", [](auto& b) { return b.WriteString(CharArray{u'a'}, 3); }, "61 00 00 00 00 00", 6},
        {"Utf8 abc width 2", [](auto& b) { return b.WriteStringUtf8(u"abc", 2); }, "61 62", 2},
        {"Utf8 ab width 4", [](auto& b) { return b.WriteStringUtf8(u"ab", 4); }, "61 62 00 00", 4},
        {"Utf8 cut inside a character", [](auto& b) { return b.WriteStringUtf8(u"中", 2); }, "E4 B8", 2},
        {"Utf8 null width 2", [null](auto& b) { return b.WriteStringUtf8(null, 2); }, "00 00", 2},
        {"GBK cut inside a character", [](auto& b) { return b.WriteStringGBK(u"中文", 3); }, "D6 D0 CE", 3},
        {"GBK padded", [](auto& b) { return b.WriteStringGBK(u"中", 4); }, "D6 D0 00 00", 4},
        {"GBK chars width 2", [](auto& b) { return b.WriteStringGBK(CharArray{u'中'}, 2); }, "D6 D0", 2},
    };
    for (const auto& c : cases) {
        // A new buffer for each case starts both positions at 0, so the bytes found belong to this
        // one write.
        TMemoryBufferEx buffer;
        EXPECT_EQ(c.write(buffer), c.result) << c.name;
        EXPECT_EQ(Written(buffer), Norm(c.bytes)) << c.name;
        // Writing must leave the read position alone, or the bytes just written would be skipped
        // by the next read.
        EXPECT_EQ(buffer.ReadPos(), 0) << c.name;
    }
}

TEST(BufferVectors, ReadsTakeTheseValuesFromTheseBytes) {
    struct ReadCase {
        const char* name;
        const char* bytes;
        // Numbers, strings and character arrays are all turned into UTF-16 text, so that one table
        // can hold every kind of read.
        std::function<std::u16string(TMemoryBufferEx&)> read;  // the value seen as text
        std::u16string value;
        // Bytes the read position has moved by, including a text's two prefix bytes: the four
        // bytes of u"ab" make 6.
        int32_t consumed;
    };
    // std::to_string promotes the 8-bit types to int, so a byte FF shows as 255 and not as a
    // character. Floating values get six decimals, hence -0.500000. Its output here is plain
    // ASCII, so widening it char by char is enough.
    auto num = [](auto v) {
        const std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    // The readSize forms also report the prefix, in bytes: u"ab" gives "ab/4". A fixed width
    // counts UTF-16 units for ReadString and ReadChars, so width 4 takes 8 bytes, and bytes for
    // the others, so GBK width 3 over 61 D6 D0 gives two characters. Expected texts with padding
    // are built with an explicit length, because a bare literal would end at its first NUL.
    const std::vector<ReadCase> cases = {
        {"SByte", "FF", [&](auto& b) { return num(b.ReadSByte()); }, u"-1", 1},
        {"Byte", "FF", [&](auto& b) { return num(b.ReadByte()); }, u"255", 1},
        {"Short", "FE FF", [&](auto& b) { return num(b.ReadShort()); }, u"-2", 2},
        {"UShort", "FE FF", [&](auto& b) { return num(b.ReadUShort()); }, u"65534", 2},
        {"Int", "00 00 00 80", [&](auto& b) { return num(b.ReadInt()); }, u"-2147483648", 4},
        {"UInt", "00 00 00 80", [&](auto& b) { return num(b.ReadUInt()); }, u"2147483648", 4},
        {"Int64", "FE FF FF FF FF FF FF FF", [&](auto& b) { return num(b.ReadInt64()); }, u"-2", 8},
        {"UInt64", "FF FF FF FF FF FF FF FF", [&](auto& b) { return num(b.ReadUInt64()); },
         u"18446744073709551615", 8},
        {"Float", "00 00 00 BF", [&](auto& b) { return num(b.ReadFloat()); }, u"-0.500000", 4},
        {"Double", "00 00 00 00 00 00 F0 3F", [&](auto& b) { return num(b.ReadDouble()); }, u"1.000000", 8},
        {"String", "04 00 61 00 62 00", [](auto& b) { return b.ReadString(); }, u"ab", 6},
        {"String empty", "00 00 61", [](auto& b) { return b.ReadString(); }, u"", 2},
        {"Utf8", "03 00 E4 B8 AD", [](auto& b) { return b.ReadStringUtf8(); }, u"中", 5},
        {"GBK", "04 00 D6 D0 CE C4", [](auto& b) { return b.ReadStringGBK(); }, u"中文", 6},
        {"Chars", "04 00 61 00 62 00",
         [](auto& b) { const auto c = b.ReadChars(); return std::u16string(c.begin(), c.end()); }, u"ab", 6},
        {"CharsUtf8", "02 00 61 62",
         [](auto& b) { const auto c = b.ReadCharsUtf8(); return std::u16string(c.begin(), c.end()); }, u"ab", 4},
        {"CharsGBK", "02 00 D6 D0",
         [](auto& b) { const auto c = b.ReadCharsGBK(); return std::u16string(c.begin(), c.end()); }, u"中", 4},
        {"String readSize", "04 00 61 00 62 00",
         [&](auto& b) { int16_t n = 0; auto s = b.ReadString(n); return s + u"/" + num(n); }, u"ab/4", 6},
        {"Utf8 readSize", "03 00 E4 B8 AD",
         [&](auto& b) { int16_t n = 0; auto s = b.ReadStringUtf8(n); return s + u"/" + num(n); }, u"中/3", 5},
        {"GBK readSize", "02 00 D6 D0",
         [&](auto& b) { int16_t n = 0; auto s = b.ReadStringGBK(n); return s + u"/" + num(n); }, u"中/2", 4},
        // Fixed widths are not trimmed: the padding arrives as NUL characters.
        {"String width 4", "61 00 62 00 00 00 00 00", [](auto& b) { return b.ReadString(4); },
         std::u16string(u"ab\0\0", 4), 8},
        {"Chars width 1", "61 00 62 00",
         [](auto& b) { const auto c = b.ReadChars(1); return std::u16string(c.begin(), c.end()); }, u"a", 2},
        {"Utf8 width 3", "61 62 00", [](auto& b) { return b.ReadStringUtf8(3); }, std::u16string(u"ab\0", 3), 3},
        {"GBK width 2", "D6 D0 61", [](auto& b) { return b.ReadStringGBK(2); }, u"中", 2},
        {"GBK chars width 3", "61 D6 D0",
         [](auto& b) { const auto c = b.ReadCharsGBK(3); return std::u16string(c.begin(), c.end()); }, u"a中", 3},
        {"Utf8 chars width 2", "61 62",
         [](auto& b) { const auto c = b.ReadCharsUtf8(2); return std::u16string(c.begin(), c.end()); }, u"ab", 2},
    };
    for (const auto& c : cases) {
        // Building from an array adopts it as data already written: reading starts at 0 and the
        // write position is the array's length.
        TMemoryBufferEx buffer(vectors::Array(c.bytes));
        EXPECT_EQ(c.read(buffer), c.value) << c.name;
        // Checked apart from the value, since a read that decodes correctly but stops at the wrong
        // place would spoil the field after it.
        EXPECT_EQ(buffer.ReadPos(), c.consumed) << c.name;
    }
}

TEST(BufferVectors, ConstructorsStartWithTheseCapacitiesAndPositions) {
    struct Case {
        const char* name;
        // A factory, because the cases differ in constructor and class; a TBinaryData is handed
        // back through the base pointer.
        std::function<std::unique_ptr<TMemoryBufferEx>()> make;
        int32_t capacity, readPos, writePos;
    };
    // Without arguments the capacity is 10240, while -1 asks for 1024 and 0 really means an array
    // of no length. For an adopted range the last argument is a count, not an end: offset 2 with
    // count 3 gives read position 2 and write position 5.
    const std::vector<Case> cases = {
        {"default", [] { return std::make_unique<TMemoryBufferEx>(); }, 10240, 0, 0},
        {"binary data", [] { return std::make_unique<TBinaryData>(); }, 10240, 0, 0},
        {"size -1", [] { return std::make_unique<TMemoryBufferEx>(-1); }, 1024, 0, 0},
        {"binary size -1", [] { return std::make_unique<TBinaryData>(-1); }, 1024, 0, 0},
        {"size 0", [] { return std::make_unique<TMemoryBufferEx>(0); }, 0, 0, 0},
        {"size 7", [] { return std::make_unique<TBinaryData>(7); }, 7, 0, 0},
        {"adopted", [] { return std::make_unique<TMemoryBufferEx>(serialize::MakeByteArray(8)); }, 8, 0, 8},
        {"adopted range", [] { return std::make_unique<TMemoryBufferEx>(serialize::MakeByteArray(8), 2, 3); }, 8, 2, 5},
    };
    for (const auto& c : cases) {
        const auto buffer = c.make();
        EXPECT_EQ(buffer->Capacity(), c.capacity) << c.name;
        EXPECT_EQ(buffer->ReadPos(), c.readPos) << c.name;
        EXPECT_EQ(buffer->WritePos(), c.writePos) << c.name;
        // The array falls into three parts: read bytes, unread bytes and free space. For the
        // adopted range 2 to 5 in 8 bytes these are PreSpace 2, Size 3 and Space 3, which add up
        // to the capacity.
        EXPECT_EQ(buffer->Space(), c.capacity - c.writePos) << c.name;
        EXPECT_EQ(buffer->Size(), c.writePos - c.readPos) << c.name;
        EXPECT_EQ(buffer->PreSpace(), c.readPos) << c.name;
        EXPECT_TRUE(buffer->IsOpen()) << c.name;
    }
}

TEST(BufferVectors, ReserveGrowsOrCompactsToTheseSizes) {
    struct Case {
        // The state before the call and the number of bytes asked for; the next fields hold the
        // state expected after it.
        int32_t capacity, readPos, writePos, reserve;
        int32_t newCapacity, newReadPos, newWritePos;
        bool newArray;
    };
    // Growth doubles the capacity until unread bytes plus request fit, and from 65536 on adds 4096
    // at a time. 100 bytes with 50 unread and 60 requested need 110, so 200; 100000 full bytes
    // with 9000 requested need 109000, so three steps give 112288. If space is short but the
    // request is smaller than the read prefix, the bytes move down in the same array. A request
    // that fits still compacts when the prefix is above both 4096 and a third of the capacity.
    const std::vector<Case> cases = {
        {0, 0, 0, 1, 1024, 0, 0, true},            // a zero-length array grows from defaultSize
        {0, 0, 0, 5000, 8192, 0, 0, true},
        {1024, 0, 0, 3000, 4096, 0, 0, true},
        {1024, 0, 0, 1024, 1024, 0, 0, false},     // an exact fit stays
        {1024, 0, 1000, 24, 1024, 0, 1000, false},
        {1024, 0, 1000, 25, 2048, 0, 1000, true},
        {65536, 0, 65536, 1, 69632, 0, 65536, true},  // above 64 KiB: steps of 4096
        {65535, 0, 65535, 1, 131070, 0, 65535, true}, // still doubles below 65536
        {40000, 0, 40000, 1, 80000, 0, 40000, true},
        {100000, 0, 100000, 1, 104096, 0, 100000, true},
        {100000, 0, 100000, 9000, 112288, 0, 100000, true},
        {100, 50, 100, 60, 200, 0, 50, true},      // growth relocates the unread bytes to 0
        {12000, 5000, 11000, 1000, 12000, 0, 6000, false},  // fits below the read prefix: compacts
        {12000, 5000, 7000, 5000, 12000, 0, 2000, false},   // exact fit, prefix > 4096 and > len/3
        {12000, 3000, 9000, 3000, 12000, 3000, 9000, false},
        {12000, 4096, 7000, 5000, 12000, 4096, 7000, false},  // 4096 is not above 4096
        {12000, 4097, 7000, 5000, 12000, 0, 2903, false},
        {15000, 4500, 10000, 5000, 15000, 4500, 10000, false},  // 4500 is not above 15000 / 3
        {12000, 3000, 11000, 4000, 12000, 0, 8000, true},  // a reallocation that only compacts
        {70000, 60000, 70000, 1, 70000, 0, 10000, false},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.capacity) + "/" + std::to_string(c.readPos) + "/" +
                                 std::to_string(c.writePos) + " +" + std::to_string(c.reserve);
        TMemoryBufferEx buffer(c.capacity);
        // A null source moves the write position without copying. The count stays within the
        // capacity, so this setup does not grow the array.
        buffer.Write(nullptr, 0, c.writePos);
        // Set after the write, because a read position beyond the write position is refused.
        buffer.ReadPos(c.readPos);
        // Capacity alone cannot tell a new array from the old one: 12000/3000/11000 +4000 keeps
        // 12000 bytes and yet moves to another array.
        const auto before = buffer.Buff();
        buffer.Reserve(c.reserve);
        EXPECT_EQ(buffer.Capacity(), c.newCapacity) << name;
        EXPECT_EQ(buffer.ReadPos(), c.newReadPos) << name;
        // When the data moves to the front, the write position becomes the number of unread bytes:
        // 11000 - 5000 = 6000 in the first compacting row.
        EXPECT_EQ(buffer.WritePos(), c.newWritePos) << name;
        EXPECT_EQ(buffer.Buff() != before, c.newArray) << name;
    }
}

TEST(BufferVectors, GrowthAndCompactionKeepTheUnreadBytesInOrder) {
    TMemoryBufferEx buffer(8);
    for (int i = 0; i < 8; ++i) buffer.WriteByte(static_cast<uint8_t>(i));
    buffer.ReadPos(3);
    // The array is full, so the five unread bytes 03 to 07 slide to the front and the new byte
    // lands at index 5.
    buffer.WriteByte(8);  // 1 < readPos 3: compacts in place
    EXPECT_EQ(vectors::Unread(buffer), "03 04 05 06 07 08");
    EXPECT_EQ(buffer.Capacity(), 8);
    buffer.ReadPos(1);
    // After the slide and the skipped byte, five bytes are unread and two are free. Four more need
    // 9, which is over 8, and the read prefix of 1 is too short to help.
    buffer.WriteInt(0x0C0B0A09);  // grows: 8 -> 16, unread bytes moved to 0
    EXPECT_EQ(Written(buffer), "04 05 06 07 08 09 0A 0B 0C");
    EXPECT_EQ(buffer.Capacity(), 16);
}

TEST(BufferVectors, NotificationsFollowTheseOperations) {
    struct Case {
        const char* name;
        const char* bytes;  // written first, before the handlers are set
        // Applied during setup as well, so this move is not part of what the case hears.
        int32_t readPos;
        std::function<void(TMemoryBufferEx&)> run;
        // Positions are absolute, not step sizes, and the order counts: "r0 w2 " means the read
        // position was reported before the write position.
        const char* heard;  // r<pos> and w<pos> in order
    };
    // A prefixed text notifies twice, once after its two prefix bytes and once after the body, so
    // a listener can see a position in the middle of a text. Fill and ReadToBuffUntil touch
    // several bytes but report the final position once. MoveDataToBegin with two of four bytes
    // read reports 0 and then 4 - 2 = 2, and stays quiet when there is nothing to move.
    const std::vector<Case> cases = {
        {"byte write", "", 0, [](auto& b) { b.WriteByte(1); }, "w1 "},
        {"int write", "", 0, [](auto& b) { b.WriteInt(1); }, "w4 "},
        {"text write: prefix and bytes", "", 0, [](auto& b) { b.WriteStringUtf8(u"ab"); }, "w2 w4 "},
        {"fill: once", "", 0, [](auto& b) { b.Fill(0, 3); }, "w3 "},
        {"write without array", "", 0, [](auto& b) { b.Write(nullptr, 0, 2); }, "w2 "},
        {"without notify", "", 0, [](auto& b) { b.WriteByteWithoutNotify(1); b.WriteUnsafeBuffWithoutNotify("ab", 0, 2); }, ""},
        {"byte read", "01 02", 0, [](auto& b) { b.ReadByte(); }, "r1 "},
        {"sbyte read", "01 02", 0, [](auto& b) { b.ReadSByte(); }, "r1 "},
        {"short read", "01 02", 0, [](auto& b) { b.ReadShort(); }, "r2 "},
        {"skip through Read", "01 02 03", 0, [](auto& b) { b.Read(nullptr, 0, 2); }, "r2 "},
        {"text read: prefix and bytes", "02 00 61 62", 0, [](auto& b) { b.ReadStringUtf8(); }, "r2 r4 "},
        {"ReadToBuff", "01 02 03", 0, [](auto& b) { b.ReadToBuff(2); }, "r2 "},
        {"ReadToBuffUntil: once", "61 62 00 63", 0, [](auto& b) { b.ReadToBuffUntil(0); }, "r3 "},
        {"ReadByteWithoutNotify", "01", 0, [](auto& b) { b.ReadByteWithoutNotify(); }, ""},
        {"set ReadPos", "01 02 03", 0, [](auto& b) { b.ReadPos(2); }, "r2 "},
        {"compaction: read 0 then write", "01 02 03 04", 2, [](auto& b) { b.MoveDataToBegin(); }, "r0 w2 "},
        {"compaction at 0: nothing", "01 02", 0, [](auto& b) { b.MoveDataToBegin(); }, ""},
        {"resets and clone are silent", "01 02", 1,
         [](auto& b) {
             // Clone and both forms of Reset run in a row under the same handlers; one
             // notification from any of them would make the case fail.
             TMemoryBufferEx other(vectors::Array("05 06"));
             b.Clone(other);
             b.Reset(other);
             b.Reset();
         },
         ""},
        {"size measuring is silent", "", 0,
         [](auto& b) {
             // While measuring, the writes are counted and not stored, so the write position does
             // not change and there is nothing to report.
             b.GetSizeBegin();
             b.WriteInt(1);
             b.WriteStringUtf8(u"x");
             b.GetSizeEnd();
         },
         ""},
    };
    for (const auto& c : cases) {
        // The capacity of 1024 is far above what the cases write, which keeps growth out of this
        // table; the next test covers it.
        TMemoryBufferEx buffer(-1);
        buffer.Write(vectors::Array(c.bytes));
        buffer.ReadPos(c.readPos);
        std::string heard;
        // The handlers are attached after the setup, so heard holds just the events of the
        // operation under test.
        buffer.OnReadPosChange = [&](int32_t p) { heard += "r" + std::to_string(p) + " "; };
        buffer.OnWritePosChange = [&](int32_t p) { heard += "w" + std::to_string(p) + " "; };
        c.run(buffer);
        EXPECT_EQ(heard, c.heard) << c.name;
    }
}

TEST(BufferVectors, GrowthRelocationIsSilent) {
    // Two bytes of capacity, filled at once, force the later int to grow the array.
    TMemoryBufferEx buffer(2);
    buffer.WriteShort(1);
    buffer.ReadPos(1);
    std::string heard;
    buffer.OnReadPosChange = [&](int32_t p) { heard += "r" + std::to_string(p) + " "; };
    buffer.OnWritePosChange = [&](int32_t p) { heard += "w" + std::to_string(p) + " "; };
    buffer.WriteInt(2);  // 4 > readPos 1: grows 2 -> 8 and moves the unread byte to 0
    // One unread byte plus four new ones end at 5. The read position drops from 1 to 0 without an
    // event, so a listener that caches it has to ask ReadPos() again after a write.
    EXPECT_EQ(heard, "w5 ");
    EXPECT_EQ(buffer.ReadPos(), 0);
}

TEST(BufferVectors, SizeMeasuringCountsBytesAndStillReserves) {
    // Starting with no capacity makes it visible that the measured writes still reserve room.
    TMemoryBufferEx buffer(0);
    buffer.GetSizeBegin();
    buffer.WriteInt(7);
    buffer.WriteStringUtf8(u"hello");
    // Four bytes for the int, two for the text's prefix and five for its letters.
    EXPECT_EQ(buffer.GetSizeEnd(), 11);
    // Nothing was stored, so a caller can measure first and then write the same data from the same
    // position.
    EXPECT_EQ(buffer.WritePos(), 0);
    EXPECT_EQ(buffer.Capacity(), 1024);  // Reserve ran for the writes as usual
    buffer.GetSizeBegin();
    EXPECT_EQ(buffer.GetSizeEnd(), 0);   // GetSizeBegin zeroes the count
    buffer.WriteByte(1);                 // and after the end, writes store again
    EXPECT_EQ(Written(buffer), "01");
}

TEST(BufferVectors, SubBuffersCopiesAndSharing) {
    TMemoryBufferEx source(vectors::Array("61 62 00 63"));
    const auto until = source.ReadToBuffUntil(0);
    // The terminator belongs to the result, and the source stops just behind it, so the next read
    // would give 63.
    EXPECT_EQ(vectors::Unread(*until), "61 62 00");
    EXPECT_EQ(source.ReadPos(), 3);

    TMemoryBufferEx run(vectors::Array("01 02 03 04"));
    const auto part = run.ReadToBuff(3);
    EXPECT_EQ(part->WritePos(), 3);
    EXPECT_EQ(vectors::Written(*part), "01 02 03");
    EXPECT_EQ(run.ReadPos(), 3);

    // Offset 1 and count 3: the byte 01 lies before the read position and must not show up in the
    // copies below.
    TMemoryBufferEx bytes(vectors::Array("01 02 03 04"), 1, 3);
    EXPECT_EQ(vectors::Hex(bytes.ToByteArray()->data(), 3), "02 03 04");
    // With an argument, ToByteArray copies that many bytes from the read position instead of the
    // whole unread part.
    EXPECT_EQ(bytes.ToByteArray(2)->Length(), 2);
    EXPECT_EQ(bytes.ReadPos(), 1);  // neither moves a position
    // GetBuffer gives the underlying array itself, unlike ToByteArray, so changes made through it
    // reach the buffer.
    EXPECT_EQ(bytes.GetBuffer(), bytes.Buff());

    TMemoryBufferEx clone(-1);
    clone.Clone(bytes);
    EXPECT_EQ(Written(clone), "02 03 04");
    // Clone copies the unread bytes into an array of its own, so later writes to one buffer do not
    // show in the other.
    EXPECT_NE(clone.Buff(), bytes.Buff());

    // Reset(rhs): one array, seen by both until either grows.
    TMemoryBufferEx writer(16);
    TMemoryBufferEx reader(-1);
    reader.Reset(writer);
    // One byte fits into the 16 free ones, so the writer keeps its array and the reader sees the
    // change. A write that had to grow would end the sharing.
    writer.WriteByte(0x5A);
    EXPECT_EQ((*reader.Buff())[0], 0x5A);
    EXPECT_EQ(reader.Buff(), writer.Buff());

    TMemoryBufferEx skip(vectors::Array("01 02 03"));
    // A null target turns Read into a skip: the position advances and the count is returned, but
    // nothing is copied.
    EXPECT_EQ(skip.Read(nullptr, 0, 2), 2);
    EXPECT_EQ(skip.ReadByte(), 3);

    auto out = serialize::MakeByteArray(4);
    TMemoryBufferEx into(vectors::Array("0A 0B"));
    // Here 1 is the offset in the target and 2 the count, so the target's first and last bytes
    // keep their zeros.
    EXPECT_EQ(into.Read(out, 1, 2), 2);
    EXPECT_EQ(vectors::Hex(out->data(), 4), "00 0A 0B 00");
}

TEST(BufferVectors, IsEmptyAndSizeAlignReadAsTheFormatSays) {
    TBinaryData data(-1);
    EXPECT_FALSE(data.IsEmpty());
    data.WriteByte(1);
    EXPECT_TRUE(data.IsEmpty());  // true while unread bytes remain
    data.ReadByte();
    EXPECT_FALSE(data.IsEmpty());
    // Sizes round up to the next multiple of 4, and a multiple stays as it is: 5 becomes 8, 4
    // remains 4. The last pair passes the int16 maximum of 32767, so the result needs a wider
    // type.
    const std::vector<std::pair<int32_t, int32_t>> aligned = {{0, 0}, {1, 4}, {3, 4}, {4, 4}, {5, 8}, {32765, 32768}};
    for (const auto& [size, expected] : aligned) EXPECT_EQ(TBinaryData::SizeAlign4B(size), expected) << size;
}

TEST(BufferVectors, EncodeHelperNumbersTheEncodings) {
    using serialize::EncodeHelper;
    // The numbers are fixed values that callers pass to GetEncoder, so reordering the constants
    // would select other encodings.
    EXPECT_EQ(EncodeHelper::UTF8, 0);
    EXPECT_EQ(EncodeHelper::GBK, 1);
    EXPECT_EQ(EncodeHelper::Unicode, 2);
    EXPECT_EQ(EncodeHelper::ASCII, 3);
    // One text, four layouts: 中 takes three bytes in UTF-8 and two in GBK, Unicode means UTF-16
    // with the low byte first, and ASCII replaces what it cannot hold with 3F, a question mark.
    const std::vector<std::pair<int32_t, std::string>> encoded = {
        {0, "E4 B8 AD 61"}, {1, "D6 D0 61"}, {2, "2D 4E 61 00"}, {3, "3F 61"}};
    for (const auto& [type, bytes] : encoded) {
        const auto* codec = EncodeHelper::GetEncoder(type);
        ASSERT_NE(codec, nullptr) << type;
        const std::string out = codec->Encode(u"中a");
        // The encoded bytes come in a std::string, whose char may be signed; the cast makes values
        // from 80 upwards arrive as unsigned bytes.
        EXPECT_EQ(vectors::Hex(reinterpret_cast<const uint8_t*>(out.data()), out.size()), bytes) << type;
    }
    // An unknown number gives null instead of an exception, on both sides of the range, so a
    // caller has to test the pointer.
    EXPECT_EQ(EncodeHelper::GetEncoder(4), nullptr);
    EXPECT_EQ(EncodeHelper::GetEncoder(-1), nullptr);
    // Offset 1 and count 3 pick out the middle bytes and leave 78 and 79 aside; they are decoded
    // as UTF-8.
    EXPECT_EQ(EncodeHelper::FromAnsiString(vectors::Array("78 E4 B8 AD 79"), 1, 3), u"中");
}

// --- errors

namespace messages {
// The texts are compared letter by letter, so their wording must match the buffer's exactly.
// Single-byte reads name themselves, wider number reads share the ReadUnsafeBuff text, and block
// and text bodies use the one of Read.
const char* readSByte = "Buffer Error: ReadSByte: readPos great than writePos";
const char* readByte = "Buffer Error: ReadByte: readPos great than writePos";
const char* readPosSet = "Buffer Error: ReadPos set: value great than writePos";
const char* read = "Buffer Error: Read: readPos + readSize great than writePos";
const char* readUnsafe = "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos";
}  // namespace messages

TEST(BufferVectors, ShortReadsFailWithTheseMessagesAndMoveNothing) {
    struct Case {
        const char* name;
        const char* bytes;
        std::function<void(TMemoryBufferEx&)> read;
        const char* message;
        // Given explicitly for ReadToBuffUntil, which has already passed both bytes when it finds
        // no terminator and so ends at 2.
        int32_t readPosAfter;  // -1: unchanged
    };
    const std::vector<Case> cases = {
        {"ReadSByte", "", [](auto& b) { b.ReadSByte(); }, messages::readSByte, -1},
        {"ReadByte", "", [](auto& b) { b.ReadByte(); }, messages::readByte, -1},
        {"ReadShort", "01", [](auto& b) { b.ReadShort(); }, messages::readUnsafe, -1},
        {"ReadUShort", "01", [](auto& b) { b.ReadUShort(); }, messages::readUnsafe, -1},
        {"ReadInt", "01 02 03", [](auto& b) { b.ReadInt(); }, messages::readUnsafe, -1},
        {"ReadUInt", "01 02 03", [](auto& b) { b.ReadUInt(); }, messages::readUnsafe, -1},
        {"ReadFloat", "01 02 03", [](auto& b) { b.ReadFloat(); }, messages::readUnsafe, -1},
        {"ReadInt64", "01 02 03 04 05 06 07", [](auto& b) { b.ReadInt64(); }, messages::readUnsafe, -1},
        {"ReadUInt64", "", [](auto& b) { b.ReadUInt64(); }, messages::readUnsafe, -1},
        {"ReadDouble", "01", [](auto& b) { b.ReadDouble(); }, messages::readUnsafe, -1},
        {"ReadPos set", "01 02", [](auto& b) { b.ReadPos(3); }, messages::readPosSet, -1},
        {"Read", "01 02", [](auto& b) { b.Read(serialize::MakeByteArray(3), 0, 3); }, messages::read, -1},
        {"Read skip", "01 02", [](auto& b) { b.Read(nullptr, 0, 3); }, messages::read, -1},
        {"ReadToBuff", "01 02", [](auto& b) { b.ReadToBuff(3); }, messages::read, -1},
        {"text prefix", "01", [](auto& b) { b.ReadString(); }, messages::readUnsafe, -1},
        {"text body", "04 00 61 00", [](auto& b) { b.ReadString(); }, messages::read, -1},
        {"utf8 body", "03 00 61", [](auto& b) { b.ReadStringUtf8(); }, messages::read, -1},
        {"gbk body", "03 00 61", [](auto& b) { b.ReadStringGBK(); }, messages::read, -1},
        {"chars body", "04 00 61", [](auto& b) { b.ReadChars(); }, messages::read, -1},
        {"fixed text", "61 00 62", [](auto& b) { b.ReadString(2); }, messages::read, -1},
        {"fixed utf8", "61", [](auto& b) { b.ReadStringUtf8(2); }, messages::read, -1},
        {"fixed gbk", "61", [](auto& b) { b.ReadCharsGBK(2); }, messages::read, -1},
        {"ReadToBuffUntil without terminator", "61 62", [](auto& b) { b.ReadToBuffUntil(0); }, messages::readByte, 2},
    };
    for (const auto& c : cases) {
        TMemoryBufferEx buffer(vectors::Array(c.bytes));
        bool heard = false;
        // Attached after construction; it records whether a failing read announced a move.
        buffer.OnReadPosChange = [&](int32_t) { heard = true; };
        try {
            c.read(buffer);
            // Reached when the read did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const serialize::BufferError& error) {
            // The message is the fixed text; any stack trace may only follow it.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.name << ": " << error.what();
        }
        // For -1 the position must still be 0, except in cases with "body" in their name, where
        // the prefix was read before the body failed. The name thus steers the check: a new case
        // called "... body" gets no position check.
        if (c.readPosAfter < 0) {
            // A failed check moves nothing; a text's prefix read before its body may have moved.
            if (std::string(c.name).find("body") == std::string::npos) {
                EXPECT_EQ(buffer.ReadPos(), 0) << c.name;
                EXPECT_FALSE(heard) << c.name;
            }
        } else {
            EXPECT_EQ(buffer.ReadPos(), c.readPosAfter) << c.name;
            EXPECT_FALSE(heard) << c.name;
        }
    }
}

TEST(BufferVectors, HostileTextPrefixesFailCleanly) {
    // Negative and oversized int16 prefixes on short data: an error, never a huge read.
    for (const char* bytes : {"FF FF 61", "00 80", "FF 7F 61 62", "01 80 00"}) {
        // The number picks the reader: UTF-16 string, UTF-8 string or GBK characters. The prefixes
        // read as -1, -32768, 32767 and -32767, none of which the one or two bytes behind them, or
        // none at all, can satisfy.
        for (int encoding = 0; encoding < 3; ++encoding) {
            TMemoryBufferEx buffer(vectors::Array(bytes));
            // The three readers return different types; casting each to void gives the conditional
            // expression one common type.
            EXPECT_THROW(encoding == 0   ? (void)buffer.ReadString()
                         : encoding == 1 ? (void)buffer.ReadStringUtf8()
                                         : (void)buffer.ReadCharsGBK(),
                         serialize::BufferError)
                << bytes << " " << encoding;
        }
    }
    TMemoryBufferEx fixed(vectors::Array("61 62"));
    EXPECT_THROW(fixed.ReadStringUtf8(-1), serialize::BufferError);
    // 0x40000000 characters of two bytes are 2147483648 bytes, one more than an int32 can hold, so
    // the size must not be worked out in 32 bits and then trusted.
    EXPECT_THROW(fixed.ReadString(0x40000000), serialize::BufferError);
    EXPECT_THROW(fixed.ToByteArray(3), serialize::BufferError);
}

}  // namespace

namespace {

TEST(BufferVectors, AFailedGrowthLogsTwoLinesAndKeepsTheBuffer) {
    // The limit applies to the whole process, so the old value is kept and put back for the tests
    // that follow.
    const int32_t previous = serialize::ByteArray::MaxLength();
    serialize::ByteArray::SetMaxLength(4096);
    TMemoryBufferEx buffer(1024);
    buffer.Fill(7, 1024);
    // A read position other than 0 would reveal a failed growth that had already moved the data.
    buffer.ReadPos(10);
    const auto array = buffer.Buff();
    engine::LogCapture log;
    // 1014 unread bytes plus 5000 need 6014, so doubling from 1024 arrives at 8192, above the
    // limit of 4096.
    EXPECT_THROW(buffer.Fill(1, 5000), std::bad_alloc);
    // Restored before the checks, so a fatal assertion below cannot leave the lowered limit in
    // place.
    serialize::ByteArray::SetMaxLength(previous);
    // Array and both positions are as before the attempt, so the buffer can still be read after
    // the exception.
    EXPECT_EQ(buffer.Buff(), array);
    EXPECT_EQ(buffer.ReadPos(), 10);
    EXPECT_EQ(buffer.WritePos(), 1024);
    const auto lines = log.texts(engine::LogSeverity::Error);
    // Fatal on a mismatch, because the next line indexes the list. That line compares with a new
    // bad_alloc, since the text differs between standard libraries.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::bad_alloc().what());
}

TEST(BufferVectors, TheSharedTemporaryBufferAndAdoptedRanges) {
    TMemoryBufferEx a(vectors::Array("01 02 03"));
    TMemoryBufferEx b(vectors::Array("04 05 06"));
    const auto first = a.ReadToBuff(1);
    const auto second = b.ReadToBuff(2);
    // The second call replaced what the first had delivered, although the sources differ. A result
    // of ReadToBuff must be used or copied before the next call.
    EXPECT_EQ(first, second);  // one process-wide buffer
    EXPECT_EQ(vectors::Unread(*second), "04 05");

    TMemoryBufferEx adopted(-1);
    const auto array = vectors::Array("0A 0B 0C 0D 0E");
    // Offset 1 and count 3 put the write position at 4, which leaves one free byte in the array of
    // five.
    adopted.Reset(array, 1, 3);
    EXPECT_EQ(adopted.Buff(), array);
    EXPECT_EQ(adopted.ReadPos(), 1);
    EXPECT_EQ(adopted.WritePos(), 4);
    EXPECT_EQ(vectors::Unread(adopted), "0B 0C 0D");
    adopted.WriteByte(0xFF);  // fits: lands in the adopted array
    // The caller's own array has changed: Reset adopts it without a copy, so whoever keeps a
    // reference sees later writes.
    EXPECT_EQ((*array)[4], 0xFF);
}

}  // namespace
