/*
 * Appends typed values to a byte buffer as cells that NetStreamOut reads back in the same order.
 * Cell writes go through writeCell, which notes the positions, runs the parts and, when one
 * throws, has takeBack return to the start of the cell. In a standalone stream the write-position
 * handler is keepHeader, which keeps the length in the first four bytes and refuses growth past
 * the limit. With an owner set, cellBegins runs before the positions are noted, and the owner is
 * told when a cell is taken back.
 */
#include "serialize/stream/NetStreamIn.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "serialize/buffer/BufferMessages.h"
#include "serialize/buffer/ByteRun.h"
#include "serialize/stream/NetVariant.h"
#include "serialize/stream/StreamLimits.h"
#include "serialize/text/Codecs.h"
#include "serialize/text/EncodeHelper.h"
#include "serialize/text/EncodedText.h"

namespace serialize {
namespace {

using stream_limits::maxSize;
using stream_limits::padding;

// Guards the signed 16-bit count fields: 32767 passes, while 32768 would be stored as a negative
// number. Passing does not mean that the cell fits, since keepHeader limits the whole stream.
void checkSize(int32_t count, const char* what) {
    if (count > maxSize) throw BufferError(std::string("Handle: ") + what + " longer than 32767 bytes");
}

}  // namespace

// The handler has to be in place before WriteInt: the four zero bytes reserve the header, and the
// write position 4 that they produce makes keepHeader fill in the length.
NetStreamIn::NetStreamIn() {
    OnWritePosChange = [this](int32_t writePosition) { keepHeader(writePosition); };
    WriteInt(0);
}

// Inlined, so that the fixed cells keep their constant sizes (one store, not a memcpy call).
template <typename Parts>
[[gnu::always_inline]] inline void NetStreamIn::writeCell(Parts&& parts) {
    // The owner may replace the array and positions here, so the cell's start is noted afterwards.
    // The call stands outside the try block because a refusal at this point leaves nothing to take
    // back.
    if (owner_) owner_->cellBegins();
    const int32_t cellWritePos = writePos;
    const int32_t cellReadPos = readPos;
    try {
        parts();
    } catch (...) {
        takeBack(cellWritePos, cellReadPos);
        throw;
    }
}

// Returns the write position to the start of a failed cell, corrected for bytes that shifted
// meanwhile. If the cell began at write 100 and read 20, and a compaction brought the read
// position to 0, the result is 100 - (20 - 0) = 80.
void NetStreamIn::takeBack(int32_t cellWritePos, int32_t cellReadPos) {
    if (writePos == cellWritePos && readPos == cellReadPos) return;  // refused before a byte was written
    // A growth or compaction during the cell moved the unread bytes to index 0, and the
    // cell's start with them (writes never read, so the read position fell only by that).
    writePos = cellWritePos - (cellReadPos - readPos);
    if (owner_) {
        owner_->cellTakenBack();
    } else if (OnWritePosChange) {
        OnWritePosChange(writePos);  // the header keeper states the old length again
    }
}

void NetStreamIn::keepHeader(int32_t writePosition) {
    // The header's size fields are int16: a stream that outgrows them could never be read
    // back, so the write that would take it past the limit is refused. The cell writers
    // take back the cell's earlier parts; a bare buffer write is undone here.
    if (writePosition > maxSize) {
        // StreamSize still holds the last accepted length, so this drops the write that went too
        // far. Throwing before the assignments below leaves both size members at that length.
        writePos = StreamSize;
        throw BufferError("Handle: stream longer than 32767 bytes");
    }
    const auto size = static_cast<int16_t>(writePosition);
    StreamSize = size;
    StreamMaxSize = size;
    // An array with room for fewer than four bytes cannot hold both fields, and the copies would
    // run past its end.
    if (Capacity() >= 4) {
        std::memcpy(data(), &size, 2);
        std::memcpy(data() + 2, &size, 2);
    }
}

// type, 0, then a 16-bit value (the 4-byte cells and the heads of the longer ones), then
// valueSize bytes of value.
[[gnu::always_inline]] inline void NetStreamIn::putCellHead(uint8_t type, uint16_t second, const void* value,
                                                           int32_t valueSize) {
    // Twelve bytes hold the head and the largest value passed here, eight bytes; a larger
    // valueSize would overrun the array. An int32_t of 5 becomes 11 00 00 00 05 00 00 00.
    uint8_t cell[12] = {type, 0};
    std::memcpy(cell + 2, &second, 2);
    if (valueSize > 0) std::memcpy(cell + 4, value, size_t(valueSize));
    WriteUnsafeBuff(cell, 0, 4 + valueSize);
}

[[gnu::always_inline]] inline void NetStreamIn::writeHeaderCell(uint8_t type, uint16_t second, const void* value,
                                                               int32_t valueSize) {
    writeCell([&] { putCellHead(type, second, value, valueSize); });
}

// Widening to int16_t first keeps the sign, so -1 is stored as 09 00 FF FF and reads back as -1
// through int8_t or int16_t.
void NetStreamIn::Handle(int8_t& val) { writeHeaderCell(VT_SHORTINTEGER, static_cast<uint16_t>(int16_t{val}), nullptr, 0); }
void NetStreamIn::Handle(uint8_t& val) { writeHeaderCell(VT_WORD, val, nullptr, 0); }
void NetStreamIn::Handle(int16_t& val) { writeHeaderCell(VT_SHORTINTEGER, static_cast<uint16_t>(val), nullptr, 0); }
void NetStreamIn::Handle(uint16_t& val) { writeHeaderCell(VT_WORD, val, nullptr, 0); }
void NetStreamIn::Handle(bool& val) { writeHeaderCell(VT_WORD, val ? 1 : 0, nullptr, 0); }
void NetStreamIn::Handle(int32_t& val) { writeHeaderCell(VT_INTEGER, 0, &val, 4); }
void NetStreamIn::Handle(uint32_t& val) { writeHeaderCell(VT_DWORD, 0, &val, 4); }
void NetStreamIn::Handle(float& val) { writeHeaderCell(VT_FLOAT, 0, &val, 4); }
void NetStreamIn::Handle(double& val) { writeHeaderCell(VT_DOUBLE, 8, &val, 8); }
void NetStreamIn::HandleRpcOP(uint32_t& opType) { writeHeaderCell(VT_RPC_OP, 4, &opType, 4); }
void NetStreamIn::HandleNull() { writeHeaderCell(VT_NULL, 0, nullptr, 0); }
void NetStreamIn::SkipVariant() { HandleNull(); }

// The 24- and 56-bit forms: the cell read as a little-endian integer is (value << 8) | type.
void NetStreamIn::Handle(int64_t& val) {
    // The range is -8388608 to 8388607. Within it the bits lost by the shift are copies of the
    // sign, which the reader restores from the top byte: -2 becomes 0D FE FF FF.
    if (val >= -(int64_t{1} << 23) && val < (int64_t{1} << 23)) {
        writeCell([&] { WriteUInt((static_cast<uint32_t>(val) << 8) | VT_I64_24); });
    } else if (val >= -(int64_t{1} << 55) && val < (int64_t{1} << 55)) {
        writeCell([&] { WriteUInt64((static_cast<uint64_t>(val) << 8) | VT_I64_56); });
    } else {
        writeHeaderCell(VT_LARGINTEGER, 8, &val, 8);
    }
}

void NetStreamIn::Handle(uint64_t& val) {
    if (val < (uint64_t{1} << 24)) {
        writeCell([&] { WriteUInt((static_cast<uint32_t>(val) << 8) | VT_U64_24); });
    } else if (val < (uint64_t{1} << 56)) {
        writeCell([&] { WriteUInt64((val << 8) | VT_U64_56); });
    } else {
        writeHeaderCell(VT_QWORD, 8, &val, 8);
    }
}

// 41 00, int16 n (bytes + terminator), the bytes, zeros to align4(n).
void NetStreamIn::writeTextCell(std::u16string_view text) {
    EncodedText encoded(codecs::Gbk(), text);
    const int32_t count = encoded.size() + 1;
    checkSize(count, "text");
    writeCell([&] {
        putCellHead(VT_STRING, static_cast<uint16_t>(count), nullptr, 0);
        WriteUnsafeBuff(encoded.bytes().data(), 0, encoded.size());
        // One zero is the terminator included in count, the others are padding. Five encoded bytes
        // give count 6 and padding 2, so three zeros follow and the cell takes 4 + 5 + 3 = 12
        // bytes.
        Fill(0, padding(count) + 1);
    });
}

void NetStreamIn::Handle(Text& val) { writeTextCell(val); }
void NetStreamIn::Handle(CharArray& val) { writeTextCell(std::u16string_view(val.data(), val.size())); }

// The source's positions are taken inside the cell, after the owner's hand-over: the
// source may be this very stream.
void NetStreamIn::writeRun(RunHead head, const TMemoryBufferEx& source, std::optional<int32_t> valCount) {
    writeCell([&] {
        const int32_t count = valCount.value_or(source.Size());
        if (count < 0) throw BufferError(buffer_messages::negativeReadSize);
        if (count > source.Size()) throw BufferError(buffer_messages::read);
        checkSize(count, head == RunHead::NestedStream ? "nested stream" : "byte run");
        // The run is fixed before the head is written: when the source is this stream, writing the
        // head can move the unread bytes and change the read position.
        const ByteRun run = ByteRun::Of(source, source.ReadPos(), count, *this);
        if (head == RunHead::ByteCell) putCellHead(VT_POINTER, static_cast<uint16_t>(count), nullptr, 0);
        if (head == RunHead::NestedStream) {
            const uint8_t typeBytes[2] = {VT_POINTER, 0};  // no count: the nested header tells it
            WriteUnsafeBuff(typeBytes, 0, 2);
        }
        if (head == RunHead::Count) WriteShort(static_cast<int16_t>(count));
        run.AppendTo(*this);
        Fill(0, padding(count));
    });
}

void NetStreamIn::Handle(ByteArrayPtr& val) {
    if (!val) throw TypeError("Handle: a null byte array cannot be written");
    writeRun(RunHead::ByteCell, TMemoryBufferEx(val), std::nullopt);
}

void NetStreamIn::Handle(std::shared_ptr<TBinaryData>& val) {
    if (!val) throw TypeError("Handle: a null TBinaryData cannot be written");
    writeRun(RunHead::ByteCell, *val, std::nullopt);
}

void NetStreamIn::Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) {
    if (!val) throw TypeError("Handle: a null TBinaryData cannot be written");
    writeRun(RunHead::ByteCell, *val, valCount);
}

void NetStreamIn::Handle(std::shared_ptr<NetStream>& val) {
    if (!val) throw TypeError("Handle: a null NetStream cannot be written");
    writeRun(RunHead::NestedStream, *val, std::nullopt);
}

void NetStreamIn::Handle(Text&, int16_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamIn::Handle(CharArray&, int16_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamIn::Handle(ByteArrayPtr&, int32_t) { throw BufferError(stream_limits::notImplemented); }

// Picks the overload through a local of the matching C++ type, so the cell can differ from the
// stated type: VT_U32_24 goes out as a VT_DWORD cell, and VT_QWORD with the value 5 as a four-byte
// VT_U64_24 cell.
void NetStreamIn::Handle(BaseVariant& val) {
    switch (val.type) {
        case VT_EMPTY:
        case VT_NULL: HandleNull(); break;
        case VT_WORD: { auto v = static_cast<uint16_t>(val.lVal); Handle(v); break; }
        case VT_SHORTINTEGER: { auto v = static_cast<int16_t>(val.lVal); Handle(v); break; }
        case VT_U32_24:
        case VT_DWORD: { auto v = static_cast<uint32_t>(val.lVal); Handle(v); break; }
        case VT_I32_24:
        case VT_INTEGER: { auto v = static_cast<int32_t>(val.lVal); Handle(v); break; }
        case VT_U64_24:
        case VT_U64_56:
        case VT_QWORD: { auto v = static_cast<uint64_t>(val.lVal); Handle(v); break; }
        case VT_I64_24:
        case VT_I64_56:
        case VT_LARGINTEGER: { int64_t v = val.lVal; Handle(v); break; }
        case VT_FLOAT: { auto v = static_cast<float>(val.dbVal); Handle(v); break; }
        case VT_RPC_OP: { auto v = static_cast<uint32_t>(val.lVal); HandleRpcOP(v); break; }
        case VT_DOUBLE: { double v = val.dbVal; Handle(v); break; }
        case VT_POINTER: {
            const auto* bytes = std::get_if<ByteArrayPtr>(&val.obj);
            if (!bytes || !*bytes) throw TypeError("Handle: a variant of type 64 needs a byte array");
            ByteArrayPtr v = *bytes;
            Handle(v);
            break;
        }
        case VT_STRING:
        case VT_BSTRING:
        case VT_UTF8: {
            const auto* text = std::get_if<Text>(&val.obj);
            if (!text) throw TypeError("Handle: a variant of a text type needs a text");
            writeTextCell(*text);  // always as a GBK cell
            break;
        }
        default: break;  // writes nothing
    }
}

void NetStreamIn::Skip(int32_t byteCount) {
    writeCell([&] { Fill(0, byteCount); });
}

std::shared_ptr<INetStreamSerializerBase> NetStreamIn::GetStream() { throw BufferError(stream_limits::noGetStream); }

// Writes a bare int16 without type byte or padding, so the reading side has to call
// HandleArrayCount at the same place.
void NetStreamIn::HandleArrayCount(int32_t& count) {
    if (count > maxSize) throw BufferError("Handle: array longer than 32767 elements");
    writeCell([&] { WriteShort(static_cast<int16_t>(count)); });
}

void NetStreamIn::WriteBinaryAlign4B(const std::shared_ptr<TBinaryData>& rval) {
    if (!rval) throw TypeError("WriteBinaryAlign4B: a null TBinaryData cannot be written");
    writeRun(RunHead::Count, *rval, std::nullopt);
}

// The encoding number is not stored in the stream, so ReadStringAlign4B has to be given the same
// one. An unknown number throws before anything is written.
void NetStreamIn::WriteStringAlign4B(const Text& rval, int32_t type) {
    const TextCodec* codec = EncodeHelper::GetEncoder(type);
    if (!codec) throw BufferError(stream_limits::wrongStringType);
    EncodedText encoded(*codec, rval);
    const int32_t count = encoded.size() + 1;
    checkSize(count, "text");
    writeCell([&] {
        WriteShort(static_cast<int16_t>(count));
        WriteUnsafeBuff(encoded.bytes().data(), 0, encoded.size());
        Fill(0, padding(count) + 1);
    });
}

void NetStreamIn::Reset() {
    TMemoryBufferEx::Reset();
    WriteInt(0);
}

void NetStreamIn::Reset(const TMemoryBufferEx& rhs) {
    TMemoryBufferEx::Reset(rhs);
    WriteInt(0);
}

// Adds no header of its own: rhs's data should already start with one, since keepHeader puts the
// length into the first four bytes of the array at the next write.
void NetStreamIn::ResetToContinue(const TMemoryBufferEx& rhs) { TMemoryBufferEx::Reset(rhs); }

// Owner and handlers are replaced first, so that the resets and writes below do not reach the
// former owner. The array is replaced before the copy, so streamBytes must stay valid without this
// stream holding the old one.
void NetStreamIn::StandAlone(std::span<const uint8_t> streamBytes) {
    owner_ = nullptr;
    OnReadPosChange = nullptr;
    OnWritePosChange = [this](int32_t writePosition) { keepHeader(writePosition); };
    // Four bytes, a bare header, is the shortest stream accepted; above 32767 the length would not
    // fit the header fields. Both cases end in a new stream of length 4.
    if (streamBytes.size() < 4 || streamBytes.size() > size_t(maxSize)) {
        TMemoryBufferEx::Reset(MakeByteArray(DefaultCapacity), 0, 0);
        WriteInt(0);
        return;
    }
    const auto length = static_cast<int32_t>(streamBytes.size());
    TMemoryBufferEx::Reset(MakeByteArray(std::max(length, DefaultCapacity)), 0, 0);
    WriteUnsafeBuff(streamBytes.data(), 0, length);  // the keeper rewrites the header
}

}  // namespace serialize
