// Messages with a nested variant stream in their own bytes: the header kept up to date,
// growth and compaction of the shared storage, plain writes in between, and reading the
// same messages back.
#include <gtest/gtest.h>

#include <functional>

#include "MessageBytes.h"
#include "serialize/message/NetMsgHeader.h"
#include "serialize/message/NetMsgSerializerIn.h"
#include "serialize/message/NetMsgSerializerOut.h"
#include "serialize/stream/NetStreamOut.h"

namespace message_test {
namespace {

using namespace serialize;

void writeInts(INetStreamSerializerBase& stream, int32_t first, int32_t count) {
    for (int32_t value = first; value < first + count; ++value) {
        int32_t v = value;
        stream.Handle(v);
    }
}

// Reads `plainBytes` plain bytes, then the nested stream, which must hold the ints
// first .. first + count - 1 and nothing else.
void expectMessage(const TMemoryBufferEx& message, int32_t plainBytes, int32_t first, int32_t count) {
    NetMsgSerializerOut reader(Received(message));
    reader.Skip(plainBytes);
    auto stream = reader.GetStream();
    ASSERT_NE(stream, nullptr);
    auto& nested = static_cast<NetStreamOut&>(*stream);
    EXPECT_EQ(nested.StreamSize, 4 + 8 * count);
    EXPECT_EQ(nested.StreamMaxSize, 4 + 8 * count);
    for (int32_t expected = first; expected < first + count; ++expected) {
        int32_t value = 0;
        stream->Handle(value);
        ASSERT_EQ(value, expected);
    }
    EXPECT_EQ(reader.Size(), 0) << "the message's read position follows the stream";
}

TEST(NestedStreamTest, CellsLandInTheMessageAndKeepItsHeader) {
    NetMsgSerializerIn message;
    NetMsgHeader header(0x0102);
    header.Serialize(message);
    auto stream = message.GetStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(message.StreamBegin(), 2);
    int32_t five = 5;
    stream->Handle(five);
    EXPECT_EQ(Hex(message), "01 02 0C 00 0C 00 11 00 00 00 05 00 00 00");
    EXPECT_EQ(message.WritePos(), 14);

    // Later GetStream() calls continue the same nested stream.
    EXPECT_EQ(message.GetStream(), stream);
    Text text = u"ab";
    stream->Handle(text);
    EXPECT_EQ(Hex(message), "01 02 14 00 14 00 11 00 00 00 05 00 00 00 41 00 03 00 61 62 00 00");

    NetMsgSerializerOut reader(Received(message));
    NetMsgHeader back;
    back.Serialize(reader);
    EXPECT_EQ(back.GetOpCode(), 0x0102);
    auto in = reader.GetStream();
    int32_t value = 0;
    Text backText;
    in->Handle(value);
    EXPECT_EQ(reader.StreamBegin(), 6);
    EXPECT_EQ(reader.GetStream(), in);  // continues past the header, not reading it again
    in->Handle(backText);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(backText, Text(u"ab\0", 3));
    EXPECT_EQ(reader.Size(), 0);
}

TEST(NestedStreamTest, NestedWritesBeyondTheCapacityGrowTheMessage) {
    NetMsgSerializerIn message;
    ASSERT_EQ(message.Capacity(), 10240);
    int16_t plain = 0x0707;
    message.Handle(plain);
    writeInts(*message.GetStream(), 0, 3000);  // 24000 bytes of cells
    EXPECT_GT(message.Capacity(), 10240);
    EXPECT_EQ(message.WritePos(), 2 + 4 + 24000);
    expectMessage(message, 2, 0, 3000);
}

TEST(NestedStreamTest, GrowthThatDropsReadBytesShiftsTheNestedHeader) {
    NetMsgSerializerIn message;
    message.Skip(10);
    message.ReadPos(7);  // a reader of the writer took 7 bytes
    writeInts(*message.GetStream(), 100, 2000);
    EXPECT_EQ(message.ReadPos(), 0);  // the move put the unread bytes at index 0
    EXPECT_EQ(message.StreamBegin(), 3);
    expectMessage(message, 3, 100, 2000);
}

TEST(NestedStreamTest, CompactionOfTheSharedArrayShiftsTheNestedHeader) {
    NetMsgSerializerIn message;
    message.Skip(5000);
    message.ReadPos(4990);
    auto stream = message.GetStream();
    writeInts(*stream, 0, 700);  // runs out of room at 10240 and compacts over the 4990 read bytes
    EXPECT_EQ(message.Capacity(), 10240);
    EXPECT_EQ(message.ReadPos(), 0);
    EXPECT_EQ(message.StreamBegin(), 10);
    expectMessage(message, 10, 0, 700);
}

TEST(NestedStreamTest, PlainWritesWhileTheStreamIsOpenAreFollowedByTheHeldStream) {
    NetMsgSerializerIn message;
    auto stream = message.GetStream();
    writeInts(*stream, 1, 1);
    int32_t plain = -1;
    message.Handle(plain);
    auto large = MakeByteArray(12000);  // makes the message grow into a new array
    message.Handle(large);
    writeInts(*stream, 2, 1);
    const int32_t nestedLength = 4 + 8 + 4 + 2 + 12000 + 8;
    EXPECT_EQ(message.WritePos(), nestedLength);

    // Read back in the same order: cell, plain int, plain bytes, cell.
    NetMsgSerializerOut reader(Received(message));
    auto in = reader.GetStream();
    auto& nested = static_cast<NetStreamOut&>(*in);
    EXPECT_EQ(nested.StreamSize, nestedLength);
    int32_t value = 0;
    in->Handle(value);
    EXPECT_EQ(value, 1);
    reader.Handle(value);
    EXPECT_EQ(value, -1);
    ByteArrayPtr bytes;
    reader.Handle(bytes);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->Length(), 12000);
    reader.GetStream()->Handle(value);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(reader.Size(), 0);
}

TEST(NestedStreamTest, ResetStreamOpensANewNestedStream) {
    NetMsgSerializerIn message;
    writeInts(*message.GetStream(), 1, 1);
    message.ResetStream();
    EXPECT_EQ(message.StreamBegin(), -1);
    writeInts(*message.GetStream(), 2, 1);
    EXPECT_EQ(message.StreamBegin(), 12);
    EXPECT_EQ(Hex(message), "0C 00 0C 00 11 00 00 00 01 00 00 00 0C 00 0C 00 11 00 00 00 02 00 00 00");
}

TEST(NestedStreamTest, ANestedStreamPast32767BytesIsRefusedAndTakenBack) {
    NetMsgSerializerIn message;
    auto stream = message.GetStream();
    writeInts(*stream, 0, 4095);  // 4 + 32760 bytes
    int32_t one = 1;
    EXPECT_THROW(stream->Handle(one), BufferError);
    EXPECT_EQ(message.WritePos(), 4 + 32760);
    expectMessage(message, 0, 0, 4095);
}

// A refused text or byte run (written as header, body and padding) leaves the message
// byte for byte as it was, also when its body grew the array and dropped read bytes.
TEST(NestedStreamTest, ARefusedCellIsTakenBackWhole) {
    const struct {
        const char* writer;
        std::function<void(INetStreamSerializerBase&)> write;
    } writers[] = {
        {"text", [](INetStreamSerializerBase& s) { Text text(30, u'x'); s.Handle(text); }},
        {"byte run", [](INetStreamSerializerBase& s) { ByteArrayPtr bytes = MakeByteArray(30); s.Handle(bytes); }},
    };
    for (const bool moved : {false, true}) {
        for (const auto& w : writers) {
            NetMsgSerializerIn message;
            if (moved) {
                // 4 read bytes and no room: the body's growth moves the unread bytes to 0.
                message.Reset(MakeByteArray(2 + 4 + 32756 + 4 + 2), 0, 0);
                message.Skip(4);
                message.ReadPos(4);
            }
            int16_t plain = 0x0707;
            message.Handle(plain);
            auto stream = message.GetStream();
            writeInts(*stream, 0, 4094);  // 4 + 32752 bytes
            const std::string before = Hex(message);
            const int32_t plainBytes = message.StreamBegin() - message.ReadPos();
            EXPECT_THROW(w.write(*stream), BufferError) << w.writer << moved;
            EXPECT_EQ(Hex(message), before) << w.writer << moved;
            EXPECT_EQ(message.Size(), plainBytes + 32756) << w.writer << moved;

            // The message goes on: one more int still fits, and everything reads back.
            int32_t last = 4094;
            stream->Handle(last);
            expectMessage(message, plainBytes, 0, 4095);
        }
    }
}

TEST(NestedStreamTest, ACellOfTheStreamsOwnBytesTakesWhatTheMessageLeftUnread) {
    NetMsgSerializerIn message;
    auto stream = message.GetStream();
    writeInts(*stream, 5, 1);
    ByteArrayPtr header = MakeByteArray(4);
    message.Read(header, 0, 4);  // a sender took the nested header already
    std::shared_ptr<TBinaryData> self = std::dynamic_pointer_cast<NetStreamIn>(stream);
    stream->Handle(self);
    EXPECT_EQ(Hex(message), "11 00 00 00 05 00 00 00 40 00 08 00 11 00 00 00 05 00 00 00");
}

TEST(NestedStreamTest, AHeldStreamRefusesCellsOnceResetStreamClosedIt) {
    NetMsgSerializerIn message;
    auto stream = message.GetStream();
    writeInts(*stream, 1, 1);
    message.ResetStream();
    const std::string before = Hex(message);
    int32_t two = 2;
    EXPECT_THROW(stream->Handle(two), BufferError);
    EXPECT_EQ(Hex(message), before);
    writeInts(*message.GetStream(), 2, 1);
    EXPECT_EQ(Hex(message), "0C 00 0C 00 11 00 00 00 01 00 00 00 0C 00 0C 00 11 00 00 00 02 00 00 00");
}

TEST(NestedStreamTest, AStreamThatOutlivesItsMessageKeepsItsCells) {
    std::shared_ptr<INetStreamSerializerBase> stream;
    {
        NetMsgSerializerIn message;
        int16_t plain = 0x0707;
        message.Handle(plain);
        stream = message.GetStream();
        writeInts(*stream, 0, 1);
    }
    auto& alone = static_cast<NetStreamIn&>(*stream);
    EXPECT_EQ(Hex(alone), "0C 00 0C 00 11 00 00 00 00 00 00 00");
    writeInts(*stream, 1, 1999);  // its own header keeper again: no call into the gone message
    EXPECT_EQ(alone.StreamSize, 4 + 8 * 2000);

    NetStreamOut reader(alone.ToByteArray());
    reader.SkipHeader();
    EXPECT_EQ(reader.StreamSize, 4 + 8 * 2000);
    for (int32_t expected = 0; expected < 2000; ++expected) {
        int32_t value = -1;
        reader.Handle(value);
        ASSERT_EQ(value, expected);
    }
    EXPECT_EQ(reader.Size(), 0);
}

TEST(NestedStreamTest, ReadRpcStreamReadsANestedStreamOfItsOwn) {
    auto rpc = std::make_shared<NetStreamIn>();
    writeInts(*rpc, 9, 1);
    NetMsgSerializerIn message;
    message.WriteRpcStreamAlign4B(rpc);
    EXPECT_EQ(Hex(message), "0C 00 0C 00 11 00 00 00 09 00 00 00");

    NetMsgSerializerOut reader(Received(message));
    auto back = reader.ReadRpcStreamAlign4B();
    ASSERT_NE(back, nullptr);
    back->SkipHeader();
    int32_t value = 0;
    back->Handle(value);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(reader.Size(), 0);
}

TEST(NestedStreamTest, ReadingATruncatedNestedStreamFails) {
    NetMsgSerializerOut reader(FromHex("0C 00 0C 00 11 00 00"));
    auto stream = reader.GetStream();
    int32_t value = 0;
    EXPECT_THROW(stream->Handle(value), BufferError);
    NetMsgSerializerOut headerOnly(FromHex("0C 00"));
    EXPECT_THROW(headerOnly.GetStream(), BufferError);
    EXPECT_EQ(headerOnly.StreamBegin(), -1);
}

}  // namespace
}  // namespace message_test
