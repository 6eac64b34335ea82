// The stream reader over arbitrary bytes: every Handle target, variants, SkipVariant and
// nested streams (read again, a few levels deep). The targets come from the end of the
// input and the stream bytes from the front. A read may fail only with BufferError;
// variants that read cleanly must survive a write and a second read with their value.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"

#include "FuzzCheck.h"

using namespace serialize;

namespace {

// Serialize names the fields once for both directions, so the order key, then value, is the layout
// on the wire. It joins a fixed-size field with one of variable length.
struct Pair : INetSerializable {
    int32_t key = 0;
    Text value;
    void Serialize(INetSerializerBase& ar) override {
        ar.Handle(key);
        ar.Handle(value);
    }
};

// Compares bit patterns because == would call a NaN different from itself and would take 0.0 and
// -0.0 as equal.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Integer and real variants carry their value through the writer and back.
void checkVariantRoundTrip(const BaseVariant& read) {
    // The listed types go on to the round trip; the others return before anything is written.
    switch (read.type) {
        case VT_WORD: case VT_SHORTINTEGER: case VT_U32_24: case VT_DWORD: case VT_I32_24:
        case VT_INTEGER: case VT_U64_24: case VT_U64_56: case VT_QWORD: case VT_I64_24:
        case VT_I64_56: case VT_LARGINTEGER: case VT_RPC_OP: case VT_FLOAT: case VT_DOUBLE: break;
        default: return;
    }
    NetStreamIn writer;
    BaseVariant copy = read;
    // The copy is handed to the writer, so `read` stays as it was for the comparisons below.
    writer.Handle(copy);
    NetStreamOut reader(writer.ToByteArray());
    reader.SkipHeader();
    BaseVariant back;
    reader.Handle(back);
    // Bytes left over would mean that the reader and the writer disagree about the length of this
    // type.
    check(reader.Size() == 0);
    // Both value members are compared whatever the type, so the one a type does not use must come
    // back unchanged too.
    check(back.lVal == read.lVal);
    check(sameBits(back.dbVal, read.dbVal));
}

// Declared ahead because a nested stream in runTarget calls back into runTargets.
void runTargets(NetStreamOut& stream, FuzzedDataProvider& input, int depth);

void runTarget(NetStreamOut& stream, uint8_t target, FuzzedDataProvider& input, int depth) {
    // The low five bits choose the case and the top three are a small argument from 0 to 7. Target
    // 91 gives 91 % 32 = 27 and 91 / 32 = 2, hence ReadStringAlign4B(2).
    switch (target % 32) {
        case 0: { int8_t v; stream.Handle(v); break; }
        case 1: { uint8_t v; stream.Handle(v); break; }
        case 2: { int16_t v; stream.Handle(v); break; }
        case 3: { uint16_t v; stream.Handle(v); break; }
        case 4: { int32_t v = 0; stream.Handle(v); break; }
        case 5: { uint32_t v = 0; stream.Handle(v); break; }
        case 6: { int64_t v = 0; stream.Handle(v); break; }
        case 7: { uint64_t v = 0; stream.Handle(v); break; }
        case 8: { float v; stream.Handle(v); break; }
        case 9: { double v; stream.Handle(v); break; }
        case 10: { bool v; stream.Handle(v); break; }
        case 11: { Text v; stream.Handle(v); break; }
        case 12: { CharArray v; stream.Handle(v); break; }
        case 13: {
            ByteArrayPtr v;
            stream.Handle(v);
            check(v != nullptr);
            break;
        }
        case 14: {
            // Starts from an existing object, where the neighbouring pointer targets start from
            // null.
            std::shared_ptr<TBinaryData> v = std::make_shared<TBinaryData>(4);
            stream.Handle(v);
            break;
        }
        case 15: {
            std::shared_ptr<NetStream> v;
            stream.Handle(v);
            auto nested = std::dynamic_pointer_cast<NetStreamOut>(v);
            check(nested != nullptr);
            // Depths 0 to 2 open the nested stream, so targets run at depth 3 at the deepest.
            // Nested targets come from the same `input` and are used up for the outer stream.
            if (depth < 3) {
                nested->SkipHeader();
                runTargets(*nested, input, depth + 1);
            }
            break;
        }
        case 16: { std::vector<int16_t> v; stream.Handle(v); break; }
        case 17: { std::vector<uint64_t> v; stream.Handle(v); break; }
        case 18: { std::vector<double> v; stream.Handle(v); break; }
        case 19: { std::vector<int32_t> v(3); stream.Handle(v, int16_t{3}); break; }
        case 20: { std::shared_ptr<Pair> v; stream.Handle(v); break; }
        case 21: { std::vector<std::shared_ptr<Pair>> v; stream.Handle(v); break; }
        case 22: {
            BaseVariant v;
            stream.Handle(v);
            checkVariantRoundTrip(v);
            break;
        }
        case 23: stream.SkipVariant(); break;
        case 24: { uint32_t v; stream.HandleRpcOP(v); break; }
        case 25: stream.SkipHeader(); break;
        case 26: stream.ReadBinaryAlign4B(); break;
        case 27: stream.ReadStringAlign4B(target / 32); break;
        case 28: stream.Skip(target / 32); break;
        case 29: { int64_t v; stream.ReadLong(v); break; }
        // The empty owner makes this a pointer without a control block, so dropping it does not
        // delete the caller's stream.
        case 30: {
            // Reading into the stream itself must stay within its own memory.
            std::shared_ptr<NetStream> self(std::shared_ptr<NetStream>{}, &stream);
            stream.Handle(self);
            break;
        }
        case 31: { std::vector<float> v; stream.Handle(v); break; }
    }
}

void runTargets(NetStreamOut& stream, FuzzedDataProvider& input, int depth) {
    // Drawing from a range of more than one value consumes a byte while any remain. That is why
    // the loop in LLVMFuzzerTestOneInput ends even when the count comes out as 0.
    const int count = input.ConsumeIntegralInRange<int>(0, 8);
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i) {
        const auto target = input.ConsumeIntegral<uint8_t>();
        // The catch sits inside the loop, so the next target goes on from wherever the failed read
        // left the stream.
        try {
            runTarget(stream, target, input, depth);
        } catch (const BufferError&) {
        }
        // Checked after failed reads as well: 0 <= ReadPos <= WritePos <= Capacity must hold on
        // both paths.
        check(stream.ReadPos() >= 0 && stream.ReadPos() <= stream.WritePos());
        check(stream.WritePos() <= stream.Capacity());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // The provider draws integers from the end and byte runs from the front. With 100 bytes ending
    // in 70, the size is 70 % 65 = 5, the first 5 bytes are targets and the 94 between are the
    // stream.
    const size_t targetBytes = input.ConsumeIntegralInRange<size_t>(0, std::min<size_t>(size, 64));
    std::vector<uint8_t> targets = input.ConsumeBytes<uint8_t>(targetBytes);
    const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();

    // The header is not skipped here; target 25 does that if the input chooses it.
    NetStreamOut stream(MakeByteArray(bytes));
    FuzzedDataProvider script(targets.data(), targets.size());
    while (script.remaining_bytes() > 0) runTargets(stream, script, 0);
    return 0;
}
