// Variant reads and whole-cell skips of the stream reader.
#include "serialize/buffer/BufferMessages.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"
#include "serialize/stream/StreamLimits.h"

namespace serialize {

void NetStreamOut::Handle(BaseVariant& val) {
    const uint8_t type = ReadByte();
    val.type = type;
    ReadPos(ReadPos() - 1);  // the typed reader takes the cell from its type byte
    switch (type) {
        case VT_EMPTY:
        case VT_NULL: skip(4); break;
        case VT_WORD: { uint16_t v = 0; Handle(v); val.lVal = v; break; }
        case VT_SHORTINTEGER: { int16_t v = 0; Handle(v); val.lVal = v; break; }
        case VT_U32_24:
        case VT_DWORD: { uint32_t v = 0; Handle(v); val.lVal = v; break; }
        case VT_I32_24:
        case VT_INTEGER: { int32_t v = 0; Handle(v); val.lVal = v; break; }
        case VT_U64_24:
        case VT_U64_56:
        case VT_QWORD: { uint64_t v = 0; Handle(v); val.lVal = static_cast<int64_t>(v); break; }
        case VT_I64_24:
        case VT_I64_56:
        case VT_LARGINTEGER: { int64_t v = 0; Handle(v); val.lVal = v; break; }
        case VT_FLOAT: { float v = 0; Handle(v); val.dbVal = v; break; }
        case VT_RPC_OP: { uint32_t v = 0; HandleRpcOP(v); val.lVal = v; break; }
        case VT_DOUBLE: { double v = 0; Handle(v); val.dbVal = v; break; }
        case VT_POINTER: { ByteArrayPtr v; Handle(v); val.obj = std::move(v); break; }
        case VT_STRING:
        case VT_BSTRING:
        case VT_UTF8: { Text v; Handle(v); val.obj = std::move(v); break; }
        default: break;  // left on its type byte: the caller sees an unknown type
    }
}

void NetStreamOut::SkipVariant() {
    switch (ReadByte()) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_WORD:
        case VT_SHORTINTEGER:
        case VT_U32_24:
        case VT_I32_24:
        case VT_U64_24:
        case VT_I64_24: skip(3); break;
        case VT_DWORD:
        case VT_INTEGER:
        case VT_FLOAT:
        case VT_U64_56:
        case VT_I64_56:
        case VT_RPC_OP: skip(7); break;
        case VT_QWORD:
        case VT_LARGINTEGER:
        case VT_DOUBLE: skip(11); break;
        case VT_POINTER: {
            skip(1);
            const int16_t count = ReadShort();
            // A negative length would step backwards, and a loop of skips would never end.
            if (count < 0) throw BufferError(buffer_messages::negativeReadSize);
            skip(TBinaryData::SizeAlign4B(count));
            break;
        }
        case VT_STRING:
        case VT_BSTRING:
        case VT_UTF8: {
            skip(1);
            int32_t count = 0;
            consumePaddedBytes(count);  // nothing to decode: the text is dropped
            break;
        }
        default: break;
    }
}

}  // namespace serialize
