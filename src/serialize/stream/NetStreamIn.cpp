#include "serialize/stream/NetStreamIn.h"

#include <cstring>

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

void checkSize(int32_t count, const char* what) {
    if (count > maxSize) throw BufferError(std::string("Handle: ") + what + " longer than 32767 bytes");
}

}  // namespace

NetStreamIn::NetStreamIn() {
    OnWritePosChange = [this](int32_t writePosition) { keepHeader(writePosition); };
    WriteInt(0);
}

void NetStreamIn::keepHeader(int32_t writePosition) {
    // The header's size fields are int16: a stream that outgrows them could never be read
    // back, so the cell that would take it past the limit is undone and refused.
    if (writePosition > maxSize) {
        writePos = StreamSize;
        throw BufferError("Handle: stream longer than 32767 bytes");
    }
    const auto size = static_cast<int16_t>(writePosition);
    StreamSize = size;
    StreamMaxSize = size;
    if (Capacity() >= 4) {
        std::memcpy(data(), &size, 2);
        std::memcpy(data() + 2, &size, 2);
    }
}

// type, 0, then a 16-bit value: the 4-byte cells.
void NetStreamIn::writeHeaderCell(uint8_t type, uint16_t second, const void* value, int32_t valueSize) {
    uint8_t cell[12] = {type, 0};
    std::memcpy(cell + 2, &second, 2);
    if (valueSize > 0) std::memcpy(cell + 4, value, size_t(valueSize));
    WriteUnsafeBuff(cell, 0, 4 + valueSize);
}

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
    if (val >= -(int64_t{1} << 23) && val < (int64_t{1} << 23)) {
        WriteUInt((static_cast<uint32_t>(val) << 8) | VT_I64_24);
    } else if (val >= -(int64_t{1} << 55) && val < (int64_t{1} << 55)) {
        WriteUInt64((static_cast<uint64_t>(val) << 8) | VT_I64_56);
    } else {
        writeHeaderCell(VT_LARGINTEGER, 8, &val, 8);
    }
}

void NetStreamIn::Handle(uint64_t& val) {
    if (val < (uint64_t{1} << 24)) {
        WriteUInt((static_cast<uint32_t>(val) << 8) | VT_U64_24);
    } else if (val < (uint64_t{1} << 56)) {
        WriteUInt64((val << 8) | VT_U64_56);
    } else {
        writeHeaderCell(VT_QWORD, 8, &val, 8);
    }
}

// 41 00, int16 n (bytes + terminator), the bytes, zeros to align4(n).
void NetStreamIn::writeTextCell(std::u16string_view text) {
    EncodedText encoded(codecs::Gbk(), text);
    const int32_t count = encoded.size() + 1;
    checkSize(count, "text");
    writeHeaderCell(VT_STRING, static_cast<uint16_t>(count), nullptr, 0);
    WriteUnsafeBuff(encoded.bytes().data(), 0, encoded.size());
    Fill(0, padding(count) + 1);
}

void NetStreamIn::Handle(Text& val) { writeTextCell(val); }
void NetStreamIn::Handle(CharArray& val) { writeTextCell(std::u16string_view(val.data(), val.size())); }

// 40 00, int16 n, the bytes, zeros to align4(n).
void NetStreamIn::writeBytesCell(const TMemoryBufferEx& source, int32_t offset, int32_t count) {
    checkSize(count, "byte run");
    const ByteRun run = ByteRun::Of(source, offset, count, *this);
    writeHeaderCell(VT_POINTER, static_cast<uint16_t>(count), nullptr, 0);
    run.AppendTo(*this);
    Fill(0, padding(count));
}

void NetStreamIn::Handle(ByteArrayPtr& val) {
    if (!val) throw TypeError("Handle: a null byte array cannot be written");
    const TMemoryBufferEx view(val);
    writeBytesCell(view, 0, val->Length());
}

void NetStreamIn::Handle(std::shared_ptr<TBinaryData>& val) {
    if (!val) throw TypeError("Handle: a null TBinaryData cannot be written");
    writeBytesCell(*val, val->ReadPos(), val->Size());
}

void NetStreamIn::Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) {
    if (!val) throw TypeError("Handle: a null TBinaryData cannot be written");
    if (valCount < 0) throw BufferError(buffer_messages::negativeReadSize);
    if (valCount > val->Size()) throw BufferError(buffer_messages::read);
    writeBytesCell(*val, val->ReadPos(), valCount);
}

// 40 00, then the nested stream's unread bytes (its own header first), zeros to align4.
void NetStreamIn::Handle(std::shared_ptr<NetStream>& val) {
    if (!val) throw TypeError("Handle: a null NetStream cannot be written");
    const int32_t count = val->Size();
    checkSize(count, "nested stream");
    const ByteRun run = ByteRun::Of(*val, val->ReadPos(), count, *this);
    const uint8_t typeBytes[2] = {VT_POINTER, 0};  // no count: the nested header tells it
    WriteUnsafeBuff(typeBytes, 0, 2);
    run.AppendTo(*this);
    Fill(0, padding(count));
}

void NetStreamIn::Handle(Text&, int16_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamIn::Handle(CharArray&, int16_t) { throw BufferError(stream_limits::notImplemented); }
void NetStreamIn::Handle(ByteArrayPtr&, int32_t) { throw BufferError(stream_limits::notImplemented); }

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

void NetStreamIn::Skip(int32_t byteCount) { Fill(0, byteCount); }

std::shared_ptr<INetStreamSerializerBase> NetStreamIn::GetStream() { throw BufferError(stream_limits::noGetStream); }

void NetStreamIn::HandleArrayCount(int32_t& count) {
    if (count > maxSize) throw BufferError("Handle: array longer than 32767 elements");
    WriteShort(static_cast<int16_t>(count));
}

void NetStreamIn::WriteBinaryAlign4B(const std::shared_ptr<TBinaryData>& rval) {
    if (!rval) throw TypeError("WriteBinaryAlign4B: a null TBinaryData cannot be written");
    const int32_t count = rval->Size();
    checkSize(count, "byte run");
    const ByteRun run = ByteRun::Of(*rval, rval->ReadPos(), count, *this);
    WriteShort(static_cast<int16_t>(count));
    run.AppendTo(*this);
    Fill(0, padding(count));
}

void NetStreamIn::WriteStringAlign4B(const Text& rval, int32_t type) {
    const TextCodec* codec = EncodeHelper::GetEncoder(type);
    if (!codec) throw BufferError(stream_limits::wrongStringType);
    EncodedText encoded(*codec, rval);
    const int32_t count = encoded.size() + 1;
    checkSize(count, "text");
    WriteShort(static_cast<int16_t>(count));
    WriteUnsafeBuff(encoded.bytes().data(), 0, encoded.size());
    Fill(0, padding(count) + 1);
}

void NetStreamIn::Reset() {
    TMemoryBufferEx::Reset();
    WriteInt(0);
}

void NetStreamIn::Reset(const TMemoryBufferEx& rhs) {
    TMemoryBufferEx::Reset(rhs);
    WriteInt(0);
}

void NetStreamIn::ResetToContinue(const TMemoryBufferEx& rhs) { TMemoryBufferEx::Reset(rhs); }

}  // namespace serialize
