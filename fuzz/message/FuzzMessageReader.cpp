// The message reader on arbitrary bytes, driven by an arbitrary sequence of reads (plain
// values, texts, byte runs, buffers, nested streams, arrays, records, and cells through
// the nested stream). Input: one byte n, n operation bytes, then the message. Reads may
// fail with the serializers' errors only, and the positions stay within the data.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <stdexcept>

#include "serialize/message/NetMsgHeader.h"
#include "serialize/message/NetMsgSerializerOut.h"

namespace {

using namespace serialize;

void checkPositions(const TMemoryBufferEx& buffer) {
    if (buffer.ReadPos() < 0 || buffer.ReadPos() > buffer.WritePos() || buffer.WritePos() > buffer.Capacity()) {
        std::abort();
    }
}

void readThroughStream(NetMsgSerializerOut& message, uint8_t op) {
    auto stream = message.GetStream();
    if (!stream) std::abort();
    switch (op % 5) {
        case 0: { BaseVariant v; stream->Handle(v); break; }
        case 1: stream->SkipVariant(); break;
        case 2: { int64_t v = 0; stream->Handle(v); break; }
        case 3: { Text v; stream->Handle(v); break; }
        case 4: { std::shared_ptr<NetStream> v; stream->Handle(v); if (v) checkPositions(*v); break; }
    }
}

void readOne(NetMsgSerializerOut& message, uint8_t op) {
    const uint8_t argument = op >> 5;
    switch (op % 24) {
        case 0: { uint8_t v; message.Handle(v); break; }
        case 1: { int16_t v; message.Handle(v); break; }
        case 2: { int32_t v; message.Handle(v); break; }
        case 3: { int64_t v; message.Handle(v); break; }
        case 4: { double v; message.Handle(v); break; }
        case 5: { bool v; message.Handle(v); break; }
        case 6: { Text v; message.Handle(v); break; }
        case 7: { CharArray v; message.Handle(v); break; }
        case 8: { Text v; message.Handle(v, int16_t{argument}); break; }
        case 9: { ByteArrayPtr v = MakeByteArray(2); message.Handle(v); break; }
        case 10: { ByteArrayPtr v; message.Handle(v, argument); break; }
        case 11: { std::shared_ptr<TBinaryData> v; message.Handle(v); if (v) checkPositions(*v); break; }
        case 12: { auto v = std::make_shared<TBinaryData>(); message.Handle(v, argument); break; }
        case 13: { std::shared_ptr<NetStream> v; message.Handle(v); if (v) checkPositions(*v); break; }
        case 14: { std::vector<int16_t> v; message.Handle(v); break; }
        case 15: { std::vector<double> v{1.0}; message.Handle(v, int16_t{argument}); break; }
        case 16: message.Skip(argument); break;
        case 17: case 18: case 19: case 20: readThroughStream(message, argument); break;
        case 21: message.ResetStream(); break;
        case 22: {
            auto nested = message.ReadRpcStreamAlign4B();
            nested->SkipHeader();
            BaseVariant v;
            nested->Handle(v);
            break;
        }
        case 23: { auto v = std::shared_ptr<NetMsgHeader>(); message.Handle(v); break; }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t opCount = data[0] % 33;
    if (size < 1 + opCount) return 0;
    const std::span<const uint8_t> ops(data + 1, opCount);
    NetMsgSerializerOut message(MakeByteArray(std::span(data + 1 + opCount, size - 1 - opCount)));
    for (uint8_t op : ops) {
        try {
            readOne(message, op);
        } catch (const std::runtime_error&) {
            // BufferError and TypeError: the specified failures of a damaged message.
        }
        checkPositions(message);
    }
    return 0;
}
