/*
 * Stores each value through the buffer's own typed writes, run inside plain() so that an open
 * nested stream learns of the new bytes once they are in place. Byte arrays, TBinaryData and
 * streams all end in writeCounted(), differing in where their bytes start and whether an int16
 * count goes first. The null, range and count checks made here come before the first write, so
 * such a refusal leaves the message unchanged.
 */
#include "serialize/message/NetSerializerIn.h"

#include <string>

#include "serialize/buffer/BufferMessages.h"
#include "serialize/buffer/ByteRun.h"
#include "serialize/stream/NetStream.h"
#include "serialize/stream/StreamLimits.h"

namespace serialize {
namespace {

// Guards the narrowing to int16: 32767 passes, while 32768 would be stored as -32768. Negative
// counts are not caught here, so callers pass a length or a count they have checked.
void checkCount(int32_t count, const char* what) {
    if (count > stream_limits::maxSize) throw BufferError(std::string("Handle: ") + what + " longer than 32767 bytes");
}

}  // namespace

void NetSerializerIn::Handle(int8_t& val) {
    plain([&] { WriteSByte(val); });
}
void NetSerializerIn::Handle(uint8_t& val) {
    plain([&] { WriteByte(val); });
}
void NetSerializerIn::Handle(int16_t& val) {
    plain([&] { WriteShort(val); });
}
void NetSerializerIn::Handle(uint16_t& val) {
    plain([&] { WriteUShort(val); });
}
void NetSerializerIn::Handle(int32_t& val) {
    plain([&] { WriteInt(val); });
}
void NetSerializerIn::Handle(uint32_t& val) {
    plain([&] { WriteUInt(val); });
}
void NetSerializerIn::Handle(int64_t& val) {
    plain([&] { WriteInt64(val); });
}
void NetSerializerIn::Handle(uint64_t& val) {
    plain([&] { WriteUInt64(val); });
}
void NetSerializerIn::Handle(float& val) {
    plain([&] { WriteFloat(val); });
}
void NetSerializerIn::Handle(double& val) {
    plain([&] { WriteDouble(val); });
}
void NetSerializerIn::Handle(bool& val) {
    plain([&] { WriteByte(val ? 1 : 0); });
}

void NetSerializerIn::Handle(Text& val) {
    plain([&] { WriteStringGBK(TextView(val)); });
}

void NetSerializerIn::Handle(CharArray& val) {
    plain([&] { WriteStringGBK(val); });
}

void NetSerializerIn::Handle(Text& val, int16_t strLen) {
    plain([&] { WriteStringGBK(TextView(val), strLen); });
}

void NetSerializerIn::Handle(CharArray& val, int16_t strLen) {
    plain([&] { WriteStringGBK(val, strLen); });
}

// The count (when asked for) and count bytes of source from offset.
void NetSerializerIn::writeCounted(const TMemoryBufferEx& source, int32_t offset, int32_t count, bool withCount) {
    if (withCount) checkCount(count, "byte run");
    const ByteRun run = ByteRun::Of(source, offset, count, *this);
    // Count and bytes form one plain write, so a nested stream is told once, after both, and never
    // sees a count without its bytes.
    plain([&] {
        if (withCount) WriteShort(static_cast<int16_t>(count));
        run.AppendTo(*this);
    });
}

void NetSerializerIn::Handle(ByteArrayPtr& val) {
    if (!val) throw TypeError("Handle: a null byte array cannot be written");
    const TMemoryBufferEx view(val);
    writeCounted(view, 0, val->Length(), true);
}

// No count is stored, so the reader must be given the same valCount, and the int16 limit does not
// apply: 40000 bytes of a 50000-byte array are accepted.
void NetSerializerIn::Handle(ByteArrayPtr& val, int32_t valCount) {
    if (!val) throw TypeError("Handle: a null byte array cannot be written");
    if (valCount < 0 || valCount > val->Length()) throw BufferError("Handle: valCount outside the byte array");
    const TMemoryBufferEx view(val);
    writeCounted(view, 0, valCount, false);
}

// With 2 bytes already read and 8 unread, this stores the count 8 and then the bytes from index 2
// on.
void NetSerializerIn::Handle(std::shared_ptr<TBinaryData>& val) {
    if (!val) throw TypeError("Handle: a null TBinaryData cannot be written");
    writeCounted(*val, val->ReadPos(), val->Size(), true);
}

// Unlike the byte array form, this one stores valCount, which the reader compares with its own.
// The limit of 32767 is checked later, in writeCounted().
void NetSerializerIn::Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) {
    if (!val) throw TypeError("Handle: a null TBinaryData cannot be written");
    if (valCount < 0) throw BufferError(buffer_messages::negativeReadSize);
    if (valCount > val->Size()) throw BufferError(buffer_messages::read);
    writeCounted(*val, val->ReadPos(), valCount, true);
}

void NetSerializerIn::Handle(std::shared_ptr<NetStream>& val) {
    if (!val) throw TypeError("Handle: a null NetStream cannot be written");
    // Checked here because writeCounted() checks only the counts it stores, and a stream goes
    // without one: its own header carries the length.
    checkCount(val->Size(), "nested stream");
    writeCounted(*val, val->ReadPos(), val->Size(), false);
}

void NetSerializerIn::Skip(int32_t byteCount) {
    plain([&] { Fill(0, byteCount); });
}

std::shared_ptr<INetStreamSerializerBase> NetSerializerIn::GetStream() { return nullptr; }

// Takes a reference because the reader's version sets it; here count stays as it was. An empty
// array is just the two count bytes. Oversized vectors arrive clamped to 0x7FFFFFFF and so are
// refused here too.
void NetSerializerIn::HandleArrayCount(int32_t& count) {
    if (count < 0 || count > stream_limits::maxSize) throw BufferError("Handle: array longer than 32767 elements");
    plain([&] { WriteShort(static_cast<int16_t>(count)); });
}

}  // namespace serialize
