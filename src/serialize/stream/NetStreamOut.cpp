/*
 * Reads values from the buffer in the order NetStreamIn wrote them, moving the read position
 * along. Fixed-size reads try readWhole first and fall back to single steps when too little data
 * is left. The 32- and 64-bit integer reads branch on the type byte, since those values come in
 * several widths. Texts and byte runs go through consumePaddedBytes, which checks the length and
 * returns where the bytes start, so that the caller can decode or copy them afterwards. A stream
 * with a header needs SkipHeader before the first value.
 */
#include "serialize/stream/NetStreamOut.h"

#include "engine/log/Log.h"
#include "serialize/buffer/BufferMessages.h"
#include "serialize/stream/NestedStreamRead.h"
#include "serialize/stream/NetVariant.h"
#include "serialize/stream/StreamLimits.h"
#include "serialize/text/Codecs.h"
#include "serialize/text/EncodeHelper.h"

namespace serialize {

using stream_limits::padding;

// Fixed cells: the reader steps over the type bytes without looking at them.
void NetStreamOut::Handle(int8_t& val) {
    // The cell holds 16 bits even for an 8-bit value, so the full field is read and then narrowed:
    // FF FF gives -1.
    int16_t v;
    if (!readWhole(2, v)) {
        skip(2);
        v = ReadShort();
    }
    val = static_cast<int8_t>(v);
}

void NetStreamOut::Handle(uint8_t& val) {
    int16_t v;
    if (!readWhole(2, v)) {
        skip(2);
        v = ReadShort();
    }
    val = static_cast<uint8_t>(v);
}

void NetStreamOut::Handle(int16_t& val) {
    if (readWhole(2, val)) return;
    skip(2);
    val = ReadShort();
}

void NetStreamOut::Handle(uint16_t& val) {
    if (readWhole(2, val)) return;
    skip(2);
    val = ReadUShort();
}

void NetStreamOut::Handle(bool& val) {
    int16_t v;
    if (!readWhole(2, v)) {
        skip(2);
        v = ReadShort();
    }
    val = v != 0;
}

void NetStreamOut::Handle(float& val) {
    if (readWhole(4, val)) return;
    skip(4);
    val = ReadFloat();
}

void NetStreamOut::Handle(double& val) {
    if (readWhole(4, val)) return;
    skip(4);
    val = ReadDouble();
}

void NetStreamOut::HandleRpcOP(uint32_t& opType) {
    if (readWhole(4, opType)) return;
    skip(4);
    opType = ReadUInt();
}

void NetStreamOut::Handle(int32_t& val) {
    switch (ReadByte()) {
        case VT_I32_24: {
            // The low half is read in its own statement because it comes first in the stream. The
            // signed top byte carries the sign: 0B FE FF FF gives -1 * 65536 + 65534 = -2.
            // NetStreamIn itself writes an int32_t in the eight-byte form.
            const uint16_t low = ReadUShort();
            val = ReadSByte() * 65536 + low;
            break;
        }
        case VT_INTEGER:
        case VT_RPC_OP:
            if (readWhole(3, val)) break;
            skip(3);
            val = ReadInt();
            break;
        default: break;
    }
}

void NetStreamOut::Handle(uint32_t& val) {
    switch (ReadByte()) {
        case VT_U32_24: {
            const uint16_t low = ReadUShort();
            val = uint32_t{ReadByte()} * 65536 + low;
            break;
        }
        case VT_DWORD:
            if (readWhole(3, val)) break;
            skip(3);
            val = ReadUInt();
            break;
        default: break;
    }
}

void NetStreamOut::Handle(int64_t& val) {
    switch (ReadByte()) {
        case VT_I64_24: {
            const uint16_t low = ReadUShort();
            val = ReadSByte() * 65536 + low;
            break;
        }
        case VT_I64_56: {
            // The seven value bytes arrive as 4 + 2 + 1, lowest first. For 1B 00 00 00 00 01 00
            // 00, low is 0, middle is 1 and high is 0, which gives 1 << 32 = 4294967296.
            const uint32_t low = ReadUInt();
            const uint16_t middle = ReadUShort();
            const auto high = static_cast<uint64_t>(int64_t{ReadSByte()});  // sign-extends
            val = static_cast<int64_t>((high << 48) | (uint64_t{middle} << 32) | low);
            break;
        }
        case VT_LARGINTEGER:
            if (readWhole(3, val)) break;
            skip(3);
            val = ReadInt64();
            break;
        default: break;
    }
}

void NetStreamOut::Handle(uint64_t& val) {
    switch (ReadByte()) {
        case VT_U64_24: {
            const uint16_t low = ReadUShort();
            val = uint64_t{ReadByte()} * 65536 + low;
            break;
        }
        case VT_U64_56: {
            const uint32_t low = ReadUInt();
            const uint16_t middle = ReadUShort();
            const uint64_t high = ReadByte();
            val = (high << 48) | (uint64_t{middle} << 32) | low;
            break;
        }
        case VT_QWORD:
            if (readWhole(3, val)) break;
            skip(3);
            val = ReadUInt64();
            break;
        default: break;
    }
}

// Reads the count, checks it against the data and moves past the bytes and their padding; a count
// of 6 is followed by 2 padding bytes. The returned index points behind the read position by then,
// so callers have to use the bytes before anything replaces or moves the array.
int32_t NetStreamOut::consumePaddedBytes(int32_t& count) {
    count = ReadShort();
    checkRead(count);
    const int32_t start = ReadPos();
    advanceRead(count);
    skip(padding(count));
    return start;
}

Text NetStreamOut::readPaddedText(const TextCodec& codec) {
    int32_t count = 0;
    const int32_t start = consumePaddedBytes(count);
    Text text;
    codec.Decode(data() + start, size_t(count), text);
    return text;
}

// Reads the type byte and the zero after it as one int16, so 41 00 is 65. On an unknown type these
// two bytes stay consumed; charsTarget affects just the logging.
bool NetStreamOut::readTextCell(Text& text, bool charsTarget) {
    const int16_t type = ReadShort();
    const TextCodec* codec = nullptr;
    switch (type) {
        case VT_STRING: codec = &codecs::Gbk(); break;
        case VT_BSTRING: codec = &codecs::Utf16Le(); break;
        case VT_UTF8: codec = &codecs::Utf8(); break;
        default:
            if (charsTarget) {
                engine::Log::error(stream_limits::wrongCharsType);
            } else {
                engine::Log::info(stream_limits::wrongStringType);
            }
            return false;
    }
    text = readPaddedText(*codec);
    return true;
}

void NetStreamOut::Handle(Text& val) {
    Text text;
    if (readTextCell(text, false)) val = std::move(text);
}

void NetStreamOut::Handle(CharArray& val) {
    Text text;
    if (readTextCell(text, true)) val.assign(text.begin(), text.end());
}

void NetStreamOut::Handle(ByteArrayPtr& val) {
    skip(2);
    int32_t count = 0;
    const int32_t start = consumePaddedBytes(count);  // checked against the data before allocating
    val = MakeByteArray(std::span(data() + start, size_t(count)));
}

void NetStreamOut::Handle(std::shared_ptr<TBinaryData>& val) {
    skip(2);
    int32_t count = 0;
    const int32_t start = consumePaddedBytes(count);
    // An existing target is refilled in place, so other holders of the pointer see the new
    // contents. The count has been checked by now, so a cell cut short leaves the old contents
    // alone.
    std::shared_ptr<TBinaryData> target = val ? val : std::make_shared<TBinaryData>();
    target->Reset();
    target->TMemoryBufferEx::Reset();  // from index 0, whatever the target's own Reset adds
    target->WriteFrom(*this, start, count);
    val = std::move(target);
}

// 40 00, the nested stream (see ReadNestedStream), then the padding of its maximum size.
void NetStreamOut::Handle(std::shared_ptr<NetStream>& val) {
    skip(2);
    skip(padding(ReadNestedStream(*this, val)));
}

// NetStreamIn does write the counted TBinaryData form, but its cell states its own length, so the
// overload without a count reads it back.
void NetStreamOut::Handle(std::shared_ptr<TBinaryData>&, int32_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamOut::Handle(Text&, int16_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamOut::Handle(CharArray&, int16_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamOut::Handle(ByteArrayPtr&, int32_t) { throw BufferError(stream_limits::notImplemented); }

void NetStreamOut::Skip(int32_t byteCount) { skip(byteCount); }

std::shared_ptr<INetStreamSerializerBase> NetStreamOut::GetStream() { throw BufferError(stream_limits::noGetStream); }

void NetStreamOut::HandleArrayCount(int32_t& count) {
    count = ReadShort();
    if (count < 0) throw BufferError("Handle: array count less than 0");
}

std::shared_ptr<TBinaryData> NetStreamOut::ReadBinaryAlign4B() {
    int32_t count = 0;
    const int32_t start = consumePaddedBytes(count);
    auto result = std::make_shared<TBinaryData>(count);
    result->WriteFrom(*this, start, count);
    return result;
}

Text NetStreamOut::ReadStringAlign4B(int32_t flag) {
    // The codec is looked up before any byte is consumed, so an unknown flag leaves the read
    // position where it was.
    const TextCodec* codec = EncodeHelper::GetEncoder(flag);
    if (!codec) throw BufferError(stream_limits::wrongStringType);
    return readPaddedText(*codec);
}

// The flag is set after both reads, so a header that is cut short does not count as skipped. The
// sizes are recorded here without being compared with the data.
void NetStreamOut::SkipHeader() {
    if (HeaderSkiped) return;
    StreamSize = ReadShort();
    StreamMaxSize = ReadShort();
    HeaderSkiped = true;
}

// Clearing the flag lets SkipHeader read the header of the next contents; until then StreamSize
// and StreamMaxSize keep their former values.
void NetStreamOut::Reset() {
    TMemoryBufferEx::Reset();
    HeaderSkiped = false;
}

void NetStreamOut::Reset(const TMemoryBufferEx& rhs) {
    TMemoryBufferEx::Reset(rhs);
    HeaderSkiped = false;
}

}  // namespace serialize
