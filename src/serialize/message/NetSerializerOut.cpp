/*
 * Loads values by assigning what the buffer's typed reads return, which moves readPos along. Sized
 * byte runs go through readBytesInto() or readIntoBuffer(), and nested streams through
 * ReadNestedStream(). Nothing in the bytes names a field's type, so the calls must mirror the
 * writer's in order, form and explicit length.
 */
#include "serialize/message/NetSerializerOut.h"

#include "serialize/buffer/BufferMessages.h"
#include "serialize/stream/NetStream.h"
#include "serialize/stream/NestedStreamRead.h"

namespace serialize {

NetSerializerOut::NetSerializerOut(ByteArrayPtr bufferIn) : TBinaryData(0) {
    // A null array becomes an empty one, so the reader starts with nothing to read instead of
    // holding no array.
    const ByteArrayPtr array = bufferIn ? std::move(bufferIn) : MakeByteArray(0);
    adopt(array, 0, array->Length());
}

void NetSerializerOut::Handle(int8_t& val) { val = ReadSByte(); }
void NetSerializerOut::Handle(uint8_t& val) { val = ReadByte(); }
void NetSerializerOut::Handle(int16_t& val) { val = ReadShort(); }
void NetSerializerOut::Handle(uint16_t& val) { val = ReadUShort(); }
void NetSerializerOut::Handle(int32_t& val) { val = ReadInt(); }
void NetSerializerOut::Handle(uint32_t& val) { val = ReadUInt(); }
void NetSerializerOut::Handle(int64_t& val) { val = ReadInt64(); }
void NetSerializerOut::Handle(uint64_t& val) { val = ReadUInt64(); }
void NetSerializerOut::Handle(float& val) { val = ReadFloat(); }
void NetSerializerOut::Handle(double& val) { val = ReadDouble(); }
void NetSerializerOut::Handle(bool& val) { val = ReadByte() != 0; }
void NetSerializerOut::Handle(Text& val) { val = ReadStringGBK(); }
void NetSerializerOut::Handle(CharArray& val) { val = ReadCharsGBK(); }
void NetSerializerOut::Handle(Text& val, int16_t strLen) { val = ReadStringGBK(int32_t{strLen}); }
void NetSerializerOut::Handle(CharArray& val, int16_t strLen) { val = ReadCharsGBK(int32_t{strLen}); }

// count bytes into val when it has that length, else into a new array.
void NetSerializerOut::readBytesInto(ByteArrayPtr& val, int32_t count) {
    checkRead(count);  // before allocating anything
    // A matching array is refilled in place, so its other holders see the new bytes; with any
    // other length they keep the old array and val gets a new one.
    ByteArrayPtr target = val && val->Length() == count ? val : MakeByteArray(count);
    Read(target, 0, count);
    val = std::move(target);
}

void NetSerializerOut::Handle(ByteArrayPtr& val) {
    const int16_t count = ReadShort();
    readBytesInto(val, count);
}

void NetSerializerOut::Handle(ByteArrayPtr& val, int32_t valCount) { readBytesInto(val, valCount); }

// count bytes into val (reset first) or a new buffer, from its index 0.
void NetSerializerOut::readIntoBuffer(std::shared_ptr<TBinaryData>& val, int32_t count) {
    checkRead(count);
    // The start is kept because the read position moves on before the copy: with start 6 and count
    // 3 it goes to 9, and indexes 6 to 8 are then copied.
    const int32_t start = ReadPos();
    advanceRead(count);
    std::shared_ptr<TBinaryData> target = val ? val : std::make_shared<TBinaryData>();
    // Emptied first, so old contents do not stay ahead of the new bytes. A buffer passed in is the
    // one refilled, and its other holders see the change.
    target->Reset();
    target->Reserve(count);
    target->WriteFrom(*this, start, count);
    val = std::move(target);
}

void NetSerializerOut::Handle(std::shared_ptr<TBinaryData>& val) {
    const int16_t count = ReadShort();
    readIntoBuffer(val, count);
}

void NetSerializerOut::Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) {
    // Refused before the count is read; otherwise a stored -1 would match a valCount of -1 and
    // pass the comparison below.
    if (valCount < 0) throw BufferError(buffer_messages::negativeReadSize);
    const int32_t start = ReadPos();
    const int16_t count = ReadShort();
    if (count != valCount) {
        // A mismatch consumes nothing: from position 10 the count read moves to 12, and this goes
        // back to 10.
        ReadPos(start);
        throw BufferError("Handle: TBinaryData count differs from valCount");
    }
    readIntoBuffer(val, valCount);
}

// The returned maximum size is not needed: the surplus is already skipped, and plain messages have
// no cell padding to work out from it.
void NetSerializerOut::Handle(std::shared_ptr<NetStream>& val) { ReadNestedStream(*this, val); }

void NetSerializerOut::Skip(int32_t byteCount) { ReadPos(ReadPos() + byteCount); }

std::shared_ptr<INetStreamSerializerBase> NetSerializerOut::GetStream() { return nullptr; }

// A negative count is refused here, before the vector form sizes its new array by it.
void NetSerializerOut::HandleArrayCount(int32_t& count) {
    count = ReadShort();
    if (count < 0) throw BufferError("Handle: array count less than 0");
}

}  // namespace serialize
