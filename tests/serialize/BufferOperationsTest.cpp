// Sub-buffers, sharing, cloning, size measuring and position notifications.
#include <gtest/gtest.h>

#include <span>

#include "BufferTestSupport.h"
#include "serialize/buffer/TBinaryData.h"

namespace serialize {
namespace {

using testing::bufferOf;
using testing::Bytes;
using testing::errorOf;
using testing::NotificationLog;
using testing::unread;

// Exercises how a buffer lends out its bytes, shares or copies its array, measures writes and
// reports position changes. Tests that watch positions attach a NotificationLog once the buffer is
// set up, so the setup leaves no events, and then compare the recorded text. Reset takes over the
// source's array while Clone copies the unread bytes, and comparing the Buff() pointers tells the
// two apart.
TEST(BufferExtract, ReadToBuffUntilKeepsTheTerminator) {
    auto buffer = bufferOf(Bytes{0x61, 0x62, 0x00, 0x63});
    NotificationLog log;
    log.attach(*buffer);
    auto part = buffer->ReadToBuffUntil(0);
    EXPECT_EQ(unread(*part), (Bytes{0x61, 0x62, 0x00}));
    EXPECT_EQ(part->WritePos(), 3);
    EXPECT_EQ(buffer->ReadByte(), 0x63);
    EXPECT_EQ(log.events, (std::vector<std::string>{"r3", "r4"}));  // once for the whole scan
}

// Three reads look for 9 and succeed, and the fourth fails with the error of ReadByte. The read
// position stays at 3, so a caller that catches the error must move it back to see the bytes
// again.
TEST(BufferExtract, ReadToBuffUntilWithoutTheTerminatorConsumesAllAndThrows) {
    auto buffer = bufferOf(Bytes{1, 2, 3});
    NotificationLog log;
    log.attach(*buffer);
    EXPECT_EQ(errorOf([&] { buffer->ReadToBuffUntil(9); }), "Buffer Error: ReadByte: readPos great than writePos");
    EXPECT_EQ(buffer->ReadPos(), buffer->WritePos());
    EXPECT_TRUE(log.events.empty());
}

TEST(BufferExtract, ReadToBuffSharesOneTemporaryBufferThatTextReadsLeaveAlone) {
    // Two reads of two bytes take 1 to 4; the rest is a UTF-8 text with its length 2 in front.
    auto buffer = bufferOf(Bytes{1, 2, 3, 4, 2, 0, 'h', 'i'});
    auto first = buffer->ReadToBuff(2);
    EXPECT_EQ(unread(*first), (Bytes{1, 2}));
    auto second = buffer->ReadToBuff(2);
    EXPECT_EQ(first, second);  // the same shared buffer, now holding the new bytes
    EXPECT_EQ(unread(*second), (Bytes{3, 4}));
    EXPECT_EQ(buffer->ReadStringUtf8(), u"hi");
    EXPECT_EQ(unread(*second), (Bytes{3, 4}));

    // Extracting from the temporary buffer itself keeps just the extracted bytes.
    auto inner = second->ReadToBuff(1);
    // The result is the temporary buffer itself, cut down to {3}. The 4 can no longer be read from
    // it, so take what is still needed before extracting again.
    EXPECT_EQ(inner, second);
    EXPECT_EQ(unread(*inner), (Bytes{3}));
}

TEST(BufferExtract, CopiesDoNotMovePositions) {
    auto buffer = bufferOf(Bytes{1, 2, 3});
    buffer->ReadByte();
    EXPECT_EQ(buffer->ToByteArray()->Length(), 2);
    // The copy starts at the read position 1, so its first element is 2 and not the 1 already
    // read.
    EXPECT_EQ((*buffer->ToByteArray(1))[0], 2);
    EXPECT_NE(buffer->ToByteArray(), buffer->GetBuffer());
    EXPECT_EQ(buffer->GetBuffer(), buffer->Buff());
    EXPECT_EQ(buffer->ReadPos(), 1);
    EXPECT_NE(errorOf([&] { buffer->ToByteArray(3); }), "");
}

TEST(BufferSharing, ResetRhsSharesTheArrayUntilOneGrows) {
    TMemoryBufferEx writer(8);
    TMemoryBufferEx reader(8);
    reader.Reset(writer);
    writer.WriteByte(5);
    EXPECT_EQ(reader.Buff()->data()[0], 5);  // same array; positions were copied, not linked
    // The write position that Reset copied was 0, so the reader sees no bytes although the 5 is in
    // its array. The second Reset picks up position 1.
    EXPECT_EQ(reader.Size(), 0);
    reader.Reset(writer);
    EXPECT_EQ(reader.ReadByte(), 5);

    writer.Fill(1, 100);  // grows: the writer leaves the shared array
    EXPECT_NE(writer.Buff(), reader.Buff());
    // After the rewind the 6 goes to index 0, where the reader still holds 5, so an array still
    // shared would show it.
    writer.Reset();
    writer.WriteByte(6);
    EXPECT_EQ(reader.Buff()->data()[0], 5);
}

TEST(BufferSharing, CloneOwnsItsCopyEvenFromASharedArray) {
    auto source = bufferOf(Bytes{9, 1, 2, 3});
    source->ReadByte();
    TMemoryBufferEx copy(2);
    copy.Clone(*source);
    EXPECT_EQ(unread(copy), (Bytes{1, 2, 3}));
    EXPECT_EQ(copy.ReadPos(), 0);
    EXPECT_NE(copy.Buff(), source->Buff());

    TMemoryBufferEx sharer;
    // Sharing first makes Clone dangerous to do in place: moving 1, 2, 3 to index 0 of the shared
    // array would turn 9, 1, 2, 3 into 1, 2, 3, 3, and the source, still at position 1, would read
    // 2, 3, 3.
    sharer.Reset(*source);
    sharer.Clone(*source);
    EXPECT_NE(sharer.Buff(), source->Buff());
    EXPECT_EQ(unread(sharer), (Bytes{1, 2, 3}));
    sharer.Clone(sharer);  // onto itself: unchanged content, still its own
    EXPECT_EQ(unread(sharer), (Bytes{1, 2, 3}));
    EXPECT_EQ(unread(*source), (Bytes{1, 2, 3}));
}

TEST(BufferSharing, WritingFromTheOwnArraySurvivesTheCompactionItCauses) {
    // The source range starts at the read position. Compaction moves the 6000 unread bytes to the
    // front, so the 42 goes to index 0 and the new bytes go to index 6000. Copying from index 5000
    // after that move would pick up the 0 that came from index 10000.
    TMemoryBufferEx buffer(12000);
    buffer.Fill(0, 11000);
    buffer.Buff()->data()[5000] = 42;
    buffer.ReadPos(5000);
    buffer.Write(buffer.Buff(), 5000, 1000);  // compacts before copying
    EXPECT_EQ(buffer.ReadPos(), 0);
    EXPECT_EQ(buffer.Buff()->data()[6000], 42);
}

TEST(BufferSizing, MeasuringCountsWritesWithoutStoring) {
    TMemoryBufferEx buffer;
    buffer.WriteByte(1);
    NotificationLog log;
    log.attach(buffer);
    buffer.GetSizeBegin();
    buffer.WriteInt(7);
    buffer.WriteStringUtf8(u"hello");
    buffer.Fill(0, 3);
    buffer.Write(nullptr, 0, 2);
    // Four for the int, 2 + 5 for the prefixed text, 3 filled and 2 skipped make 16, while the
    // write position stays at 1.
    EXPECT_EQ(buffer.GetSizeEnd(), 4 + 7 + 3 + 2);
    EXPECT_EQ(buffer.WritePos(), 1);
    EXPECT_TRUE(log.events.empty());
    // A new measurement starts from 0 and does not add to the former 16.
    buffer.GetSizeBegin();
    EXPECT_EQ(buffer.GetSizeEnd(), 0);
}

TEST(BufferSizing, IsEmptyTellsThatUnreadBytesRemain) {
    TBinaryData data;
    EXPECT_FALSE(data.IsEmpty());
    data.WriteByte(1);
    EXPECT_TRUE(data.IsEmpty());
    data.ReadByte();
    EXPECT_FALSE(data.IsEmpty());
    EXPECT_EQ(TBinaryData::SizeAlign4B(0), 0);
    EXPECT_EQ(TBinaryData::SizeAlign4B(5), 8);
    EXPECT_EQ(TBinaryData::SizeAlign4B(8), 8);
}

// The four start bytes serve both directions. Writes begin at position 4, so WriteInt reports w8,
// and the first three bytes read as a UTF-8 text of length 1. Text calls report twice, once behind
// the two length bytes and once behind the text.
TEST(BufferNotifications, FollowEveryMoveInTheListedPlaces) {
    struct Case {
        const char* name;
        std::function<void(TMemoryBufferEx&)> action;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"WriteInt", [](auto& b) { b.WriteInt(1); }, {"w8"}},
        {"Fill", [](auto& b) { b.Fill(0, 3); }, {"w7"}},
        {"Write", [](auto& b) { b.Write(MakeByteArray(2)); }, {"w6"}},
        {"Write skip", [](auto& b) { b.Write(nullptr, 0, 2); }, {"w6"}},
        {"text write", [](auto& b) { b.WriteStringUtf8(u"a"); }, {"w6", "w7"}},
        {"ReadByte", [](auto& b) { b.ReadByte(); }, {"r1"}},
        {"ReadSByte", [](auto& b) { b.ReadSByte(); }, {"r1"}},
        {"ReadInt", [](auto& b) { b.ReadInt(); }, {"r4"}},
        {"ReadValues", [](auto& b) { int16_t two[2]; b.ReadValues(std::span<int16_t>(two)); }, {"r4"}},
        {"WriteValues", [](auto& b) { const int32_t two[2] = {1, 2}; b.WriteValues(std::span(two)); }, {"w12"}},
        {"Read skip", [](auto& b) { b.Read(nullptr, 0, 3); }, {"r3"}},
        {"ReadPos", [](auto& b) { b.ReadPos(2); }, {"r2"}},
        {"ReadToBuff", [](auto& b) { b.ReadToBuff(2); }, {"r2"}},
        {"text read", [](auto& b) { b.ReadStringUtf8(); }, {"r2", "r3"}},
        {"MoveDataToBegin", [](auto& b) { b.ReadPos(1); b.MoveDataToBegin(); }, {"r1", "r0", "w3"}},
        {"silent", [](auto& b) {
             // Positions change here without an event, so a listener that mirrors them has to ask
             // the buffer again after such calls.
             b.WriteUnsafeBuffWithoutNotify("x", 0, 1);
             b.WriteByteWithoutNotify(1);
             b.ReadByteWithoutNotify();
             b.Reset();
             b.Clone(b);
         }, {}},
    };
    for (const Case& c : cases) {
        auto buffer = bufferOf(Bytes{1, 0, 'a', 4});
        NotificationLog log;
        log.attach(*buffer);
        c.action(*buffer);
        EXPECT_EQ(log.events, c.events) << c.name;
    }
}

// An array of values is the same bytes as its values one by one, checked as a whole.
TEST(BufferTypedArrays, MatchTheSingleValueLayoutAndRefuseShortReads) {
    const std::vector<int32_t> ints = {1, -2, 0x01020304, INT32_MIN};
    const std::vector<double> doubles = {0.5, -1e300};
    // Starting at 8 bytes makes the 32 bytes of values outgrow the array, so growth is covered as
    // well.
    TMemoryBufferEx arrays(8), single(8);
    arrays.WriteValues(std::span(ints));
    arrays.WriteValues(std::span(doubles));
    for (int32_t v : ints) single.WriteInt(v);
    for (double v : doubles) single.WriteDouble(v);
    EXPECT_EQ(unread(arrays), unread(single));

    std::vector<int32_t> intsBack(4);
    std::vector<double> doublesBack(2);
    arrays.ReadValues(std::span(intsBack));
    arrays.ReadValues(std::span(doublesBack));
    EXPECT_EQ(intsBack, ints);
    EXPECT_EQ(doublesBack, doubles);

    single.ReadInt();
    // These four values need 32 bytes and 28 are left behind the first int. Three would fit, but
    // the size is checked for the whole span first.
    std::vector<int64_t> tooMany(4);
    EXPECT_FALSE(errorOf([&] { single.ReadValues(std::span(tooMany)); }).empty());
    EXPECT_EQ(single.ReadPos(), 4);  // nothing consumed
}

TEST(BufferNotifications, GrowthRelocationIsSilent) {
    // The buffer is full at 4 with two bytes read. Growing moves the two unread bytes to index 0,
    // and the fill ends at 2 + 8 = 10. The read position falls from 2 to 0 without the r0 that
    // MoveDataToBegin reports.
    TMemoryBufferEx buffer(4);
    buffer.Fill(1, 4);
    buffer.ReadPos(2);
    NotificationLog log;
    log.attach(buffer);
    buffer.Fill(2, 8);
    EXPECT_EQ(log.events, (std::vector<std::string>{"w10"}));
    EXPECT_EQ(buffer.ReadPos(), 0);
}

}  // namespace
}  // namespace serialize
