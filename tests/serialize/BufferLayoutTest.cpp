// Construction, growth, compaction, typed layouts and the read errors of TMemoryBufferEx.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BufferTestSupport.h"
#include "engine/log/Log.h"
#include "serialize/buffer/TBinaryData.h"

namespace serialize {
namespace {

using testing::Bytes;
using testing::errorOf;
using testing::unread;

// Typed reads wider than one byte fail with this text, while reads of a counted run of bytes fail
// with the next one.
const std::string readUnsafe = "Buffer Error: ReadUnsafeBuff: readPos + readSize great than writePos";
const std::string readBody = "Buffer Error: Read: readPos + readSize great than writePos";

TEST(BufferConstruction, CapacitiesAndAdoptedPositions) {
    TMemoryBufferEx plain;
    TBinaryData binary;
    EXPECT_EQ(plain.Capacity(), 10240);
    EXPECT_EQ(binary.Capacity(), 10240);
    EXPECT_EQ(plain.Size(), 0);
    EXPECT_EQ(plain.Space(), 10240);
    // A negative capacity falls back to 1024, whereas a small positive one such as 7 is kept.
    EXPECT_EQ(TMemoryBufferEx(-1).Capacity(), 1024);
    EXPECT_EQ(TBinaryData(7).Capacity(), 7);

    const ByteArrayPtr array = MakeByteArray(Bytes{1, 2, 3, 4, 5});
    TMemoryBufferEx whole(array);
    EXPECT_EQ(whole.ReadPos(), 0);
    EXPECT_EQ(whole.WritePos(), 5);
    EXPECT_EQ(whole.Buff(), array);  // adopted, not copied
    // Offset 1 and size 3 put the read position at 1 and the write position at 4, leaving the
    // middle three bytes unread.
    TMemoryBufferEx part(array, 1, 3);
    EXPECT_EQ(unread(part), (Bytes{2, 3, 4}));
    // 3 + 3 = 6 runs past the five bytes of the array.
    EXPECT_EQ(errorOf([&] { TMemoryBufferEx bad(array, 3, 3); }),
              "Buffer Error: TMemoryBufferEx: dataOffset + dataSize outside the array");
    TMemoryBufferEx adopter;
    // Reset swaps the array too, so the capacity drops from 10240 to the 5 of the adopted one.
    adopter.Reset(array, 2, 2);
    EXPECT_EQ(unread(adopter), (Bytes{3, 4}));
    EXPECT_EQ(adopter.Capacity(), 5);
}

struct GrowthCase {
    int32_t capacity;
    int32_t written;  // bytes already written, none read
    int32_t added;
    int32_t expectedCapacity;
};

class BufferGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(BufferGrowth, DoublesBelow64KiBThenStepsBy4096) {
    const GrowthCase c = GetParam();
    TMemoryBufferEx buffer(c.capacity);
    // A count of 0 writes nothing, so in those cases the first byte is the 9 of the second Fill.
    buffer.Fill(7, c.written);
    buffer.Fill(9, c.added);
    EXPECT_EQ(buffer.Capacity(), c.expectedCapacity);
    EXPECT_EQ(buffer.Size(), c.written + c.added);
    EXPECT_EQ(buffer.Buff()->data()[0], c.written ? 7 : 9);  // unread bytes moved along
}

// An empty buffer starts at 1024. From 1024, 3000 bytes need two doublings, to 2048 and 4096.
// 40000 is still below 65536 and doubles once to 80000. At 65536 growth goes in steps: one extra
// byte gives 69632, and 200000 bytes take 33 steps, 65536 + 33 * 4096 = 200704.
INSTANTIATE_TEST_SUITE_P(Cases, BufferGrowth,
                         ::testing::Values(GrowthCase{0, 0, 1, 1024}, GrowthCase{1024, 0, 3000, 4096},
                                           GrowthCase{65536, 65536, 1, 69632}, GrowthCase{40000, 40000, 1, 80000},
                                           GrowthCase{65536, 0, 200000, 200704}, GrowthCase{1, 1, 1, 2}));

struct ReserveCase {
    int32_t readPos;
    int32_t writePos;
    int32_t reserve;
    int32_t expectedReadPos;
    int32_t expectedWritePos;
    int32_t expectedCapacity;
};

class BufferReserve : public ::testing::TestWithParam<ReserveCase> {};

TEST_P(BufferReserve, CompactsOnlyWhenItAvoidsGrowthOrTheReadPrefixIsLarge) {
    const ReserveCase c = GetParam();
    TMemoryBufferEx buffer(12000);
    // The null source only moves the write position here; the one byte whose value matters is set
    // on the next line.
    buffer.Write(nullptr, 0, c.writePos);
    // This marks the first unread byte. Whether Reserve moves the data or leaves it, the closing
    // ReadByte must find it.
    buffer.Buff()->data()[c.readPos] = 42;
    buffer.ReadPos(c.readPos);
    buffer.Reserve(c.reserve);
    EXPECT_EQ(buffer.ReadPos(), c.expectedReadPos);
    EXPECT_EQ(buffer.WritePos(), c.expectedWritePos);
    EXPECT_EQ(buffer.Capacity(), c.expectedCapacity);
    EXPECT_EQ(buffer.ReadByte(), 42);
}

// In the first three cases the free tail equals the request, for example 12000 - 11000 = 1000, and
// the read prefix decides: 5000 bytes are reclaimed, 3000 are left. In the last, 11000 unread
// bytes plus 2000 exceed 12000 even after compaction, so the capacity doubles to 24000.
INSTANTIATE_TEST_SUITE_P(Cases, BufferReserve,
                         ::testing::Values(ReserveCase{5000, 11000, 1000, 0, 6000, 12000},  // avoids growth
                                           ReserveCase{5000, 7000, 5000, 0, 2000, 12000},   // exact fit, big prefix
                                           ReserveCase{3000, 9000, 3000, 3000, 9000, 12000},  // exact fit, small prefix
                                           ReserveCase{5000, 7000, 100, 5000, 7000, 12000},   // plenty of space
                                           ReserveCase{1000, 12000, 2000, 0, 11000, 24000}));  // grows, compacting

TEST(BufferTyped, ValuesAreTheirLittleEndianBytes) {
    TMemoryBufferEx buffer;
    buffer.WriteInt(1);
    buffer.WriteShort(-2);
    buffer.WriteUInt64(0x0102030405060708ull);
    // Only the low three bytes are written, lowest first, so the zero top byte does not appear.
    buffer.WriteBytes(0x00ABCDEF, 3);
    EXPECT_EQ(unread(buffer), (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 0xEF, 0xCD, 0xAB}));
}

TEST(BufferTyped, EveryTypeReadsBackItsValue) {
    TMemoryBufferEx buffer;
    buffer.WriteSByte(-128);
    buffer.WriteByte(255);
    buffer.WriteShort(-32768);
    buffer.WriteUShort(65535);
    buffer.WriteInt(std::numeric_limits<int32_t>::min());
    buffer.WriteUInt(4294967295u);
    buffer.WriteInt64(std::numeric_limits<int64_t>::min());
    buffer.WriteUInt64(std::numeric_limits<uint64_t>::max());
    buffer.WriteFloat(-1.5f);
    buffer.WriteDouble(std::nan(""));
    // The sizes add up to 42 with no padding or type marks, so the reads below must follow the
    // order of the writes.
    EXPECT_EQ(buffer.Size(), 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8);
    EXPECT_EQ(buffer.ReadSByte(), -128);
    EXPECT_EQ(buffer.ReadByte(), 255);
    EXPECT_EQ(buffer.ReadShort(), -32768);
    EXPECT_EQ(buffer.ReadUShort(), 65535);
    EXPECT_EQ(buffer.ReadInt(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(buffer.ReadUInt(), 4294967295u);
    EXPECT_EQ(buffer.ReadInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(buffer.ReadUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(buffer.ReadFloat(), -1.5f);
    // NaN is unequal to itself, so an equality check could not pass.
    EXPECT_TRUE(std::isnan(buffer.ReadDouble()));
    EXPECT_EQ(buffer.Size(), 0);
}

TEST(BufferErrors, ReadsPastTheDataThrowTheFixedTextsAndMoveNothing) {
    struct Case {
        const char* name;
        std::function<void(TMemoryBufferEx&)> read;
        std::string message;
        // One byte left is too few for the wider reads; the single-byte reads set 0 to run dry.
        int32_t unreadBytes = 1;
    };
    const std::vector<Case> cases = {
        {"ReadSByte", [](auto& b) { b.ReadSByte(); }, "Buffer Error: ReadSByte: readPos great than writePos", 0},
        {"ReadByte", [](auto& b) { b.ReadByte(); }, "Buffer Error: ReadByte: readPos great than writePos", 0},
        {"ReadPos", [](auto& b) { b.ReadPos(b.WritePos() + 1); }, "Buffer Error: ReadPos set: value great than writePos"},
        {"Read", [](auto& b) { b.Read(MakeByteArray(8), 0, 2); }, readBody},
        {"ReadToBuff", [](auto& b) { b.ReadToBuff(2); }, readBody},
        {"ReadShort", [](auto& b) { b.ReadShort(); }, readUnsafe},
        {"ReadInt", [](auto& b) { b.ReadInt(); }, readUnsafe},
        {"ReadDouble", [](auto& b) { b.ReadDouble(); }, readUnsafe},
        {"ReadStringUtf8(n)", [](auto& b) { b.ReadStringUtf8(2); }, readBody},
        {"ReadString(n)", [](auto& b) { b.ReadString(1); }, readBody},
    };
    for (const Case& c : cases) {
        TMemoryBufferEx buffer;
        buffer.Fill(1, 3 + c.unreadBytes);
        // Starting at 3 rather than 0 tells an unmoved position from one that was reset. The
        // callback is attached after this move, so it counts only what the failing read does.
        buffer.ReadPos(3);
        int notifications = 0;
        buffer.OnReadPosChange = [&](int32_t) { ++notifications; };
        EXPECT_EQ(errorOf([&] { c.read(buffer); }), c.message) << c.name;
        EXPECT_EQ(buffer.ReadPos(), 3) << c.name;
        EXPECT_EQ(notifications, 0) << c.name;
    }
}

TEST(BufferErrors, TextBodiesFailAfterTheirPrefix) {
    // The prefix 5, 0 is a little-endian length of 5 with two bytes behind it. The prefix stays
    // consumed, hence position 2.
    auto buffer = testing::bufferOf(Bytes{5, 0, 'a', 'b'});
    EXPECT_EQ(errorOf([&] { buffer->ReadStringGBK(); }), readBody);
    EXPECT_EQ(buffer->ReadPos(), 2);
    // A single byte cannot fill the two-byte prefix, so the prefix read itself fails, with the
    // other text.
    auto prefixOnly = testing::bufferOf(Bytes{5});
    EXPECT_EQ(errorOf([&] { prefixOnly->ReadString(); }), readUnsafe);
    // FE FF is -2 as a signed 16-bit length, which is refused as negative, not as too long.
    auto negative = testing::bufferOf(Bytes{0xFE, 0xFF, 'a', 'b'});
    EXPECT_EQ(errorOf([&] { negative->ReadStringUtf8(); }), "Buffer Error: Read: readSize less than 0");
}

TEST(BufferErrors, ErrorsCarryTheStackOnlyInTheirDiagnosticForm) {
    TMemoryBufferEx buffer;
    try {
        buffer.ReadInt();
        FAIL();
    } catch (const BufferError& error) {
        EXPECT_EQ(std::string(error.what()), readUnsafe);
        // Finding the text at position 0 proves that the diagnostic form begins with it; the size
        // check then proves that more follows.
        EXPECT_EQ(error.Diagnostic().rfind(readUnsafe, 0), 0u);
        EXPECT_GT(error.Diagnostic().size(), readUnsafe.size());
    }
}

TEST(BufferErrors, FailedGrowthIsLoggedAndLeavesTheBufferAsItWas) {
    engine::LogCapture log;
    // The limit is static and so outlives this test. It is put back right after the failing call,
    // before the ASSERT below could leave early.
    const int32_t previousLimit = ByteArray::MaxLength();
    ByteArray::SetMaxLength(2048);
    TMemoryBufferEx buffer(1024);
    buffer.WriteInt(77);
    const ByteArrayPtr before = buffer.Buff();
    // The buffer would need 4 + 5000 bytes, beyond the limit of 2048. EXPECT rather than ASSERT
    // lets the restoring line run even if nothing is thrown.
    EXPECT_THROW(buffer.Fill(0, 5000), std::bad_alloc);
    ByteArray::SetMaxLength(previousLimit);
    // The same array pointer shows that the old storage was not swapped before the allocation
    // failed.
    EXPECT_EQ(buffer.Buff(), before);
    EXPECT_EQ(buffer.WritePos(), 4);
    EXPECT_EQ(buffer.ReadInt(), 77);
    ASSERT_EQ(log.texts(engine::LogSeverity::Error).size(), 2u);
    EXPECT_EQ(log.texts(engine::LogSeverity::Error)[0], std::bad_alloc().what());
}

TEST(BufferErrors, BadArgumentsAreRefused) {
    TMemoryBufferEx buffer;
    buffer.WriteInt(1);
    EXPECT_NE(errorOf([&] { buffer.Read(MakeByteArray(2), 0, 4); }), "");  // destination too small
    // Offset 1 plus 2 bytes would end at 3 in an array of 2.
    EXPECT_NE(errorOf([&] { buffer.Write(MakeByteArray(2), 1, 2); }), "");
    EXPECT_NE(errorOf([&] { buffer.WriteBytes(1, 5); }), "");
    EXPECT_NE(errorOf([&] { buffer.Fill(0, -1); }), "");
    EXPECT_NE(errorOf([&] { buffer.ReadPos(-1); }), "");
    // After all the refusals the positions still describe just the one int written at the start.
    EXPECT_EQ(buffer.ReadPos(), 0);
    EXPECT_EQ(buffer.WritePos(), 4);
}

}  // namespace
}  // namespace serialize
