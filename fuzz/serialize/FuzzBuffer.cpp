// Typed and text reads of TMemoryBufferEx over arbitrary bytes, mixed with writes so that
// compaction and growth run between reads. The operations come from the end of the input
// and the buffer's bytes from the front. Reads may fail only with BufferError, and the
// positions must always satisfy 0 <= readPos <= writePos <= capacity.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

#include "serialize/buffer/TBinaryData.h"
#include "serialize/text/Codecs.h"

#include "FuzzCheck.h"

using namespace serialize;

namespace {

void checkPositions(const TMemoryBufferEx& buffer) {
    check(buffer.ReadPos() >= 0);
    check(buffer.ReadPos() <= buffer.WritePos());
    check(buffer.WritePos() <= buffer.Capacity());
    // Ties Capacity() to the real length of the array, which the copy in case 25 relies on.
    check(buffer.Buff() && buffer.Buff()->Length() == buffer.Capacity());
}

// Decoding then encoding then decoding again gives the first decoding.
void checkStable(const TextCodec& codec, const Text& decoded) {
    // Compares decoded texts, not bytes, so input that loses something in its first decoding still
    // passes if that text survives a second trip.
    check(codec.Decode(codec.Encode(decoded)) == decoded);
}

// The operation is taken modulo 30, so bytes 0, 30 and 240 all pick case 0. A BufferError leaves
// for the caller's catch, so a check placed after a failed read is skipped.
void runOperation(TBinaryData& buffer, uint8_t operation, uint8_t argument) {
    switch (operation % 30) {
        case 0: buffer.ReadSByte(); break;
        case 1: buffer.ReadByte(); break;
        case 2: buffer.ReadShort(); break;
        case 3: buffer.ReadUShort(); break;
        case 4: buffer.ReadInt(); break;
        case 5: buffer.ReadUInt64(); break;
        case 6: buffer.ReadFloat(); break;
        case 7: buffer.ReadDouble(); break;
        case 8: {
            const Text text = buffer.ReadString();
            TMemoryBufferEx copy;
            copy.WriteString(text);
            check(copy.ReadString() == text);
            break;
        }
        case 9: checkStable(codecs::Utf8(), buffer.ReadStringUtf8()); break;
        case 10: buffer.ReadStringGBK(); break;
        case 11: buffer.ReadCharsGBK(); break;
        case 12: {
            int16_t size = 0;
            buffer.ReadCharsUtf8(size);
            break;
        }
        case 13: buffer.ReadString(int32_t{argument}); break;
        case 14: checkStable(codecs::Utf8(), buffer.ReadStringUtf8(int32_t{argument})); break;
        case 15: buffer.ReadCharsGBK(int32_t{argument}); break;
        case 16: {
            auto part = buffer.ReadToBuff(argument);
            check(part->Size() == argument);
            checkPositions(*part);
            break;
        }
        case 17: {
            auto part = buffer.ReadToBuffUntil(argument);
            // Size() is tested first, so an empty part fails before WritePos() - 1 serves as an
            // index.
            check(part->Size() > 0 && part->Buff()->data()[part->WritePos() - 1] == argument);
            checkPositions(*part);
            break;
        }
        case 18: buffer.ToByteArray(argument); break;
        // Moves by -128 (argument 0) to 127 (argument 255), so the target can fall outside the
        // written bytes.
        case 19: buffer.ReadPos(buffer.ReadPos() + argument - 128); break;
        case 20: buffer.Read(MakeByteArray(argument), 0, argument / 2); break;
        case 21: buffer.Read(nullptr, 0, argument); break;
        case 22: buffer.WriteInt(argument); break;
        case 23: buffer.Fill(argument, argument * 97); break;
        case 24: buffer.WriteStringGBK(buffer.ReadStringUtf8()); break;
        // The buffer is its own source here; the minimum keeps the count within the array being
        // read.
        case 25: buffer.Write(buffer.Buff(), 0, std::min<int32_t>(argument, buffer.Capacity())); break;
        case 26: buffer.MoveDataToBegin(); break;
        case 27: {
            TBinaryData copy(argument % 4);
            copy.Clone(buffer);
            check(copy.Size() == buffer.Size());
            break;
        }
        case 28: buffer.Reserve(argument * 211); break;
        case 29: {
            buffer.GetSizeBegin();
            const int32_t before = buffer.Size();  // Reserve may still compact
            buffer.WriteStringUtf8(u"测量");
            // Two characters of three UTF-8 bytes each make 6; the other 2 of the 8 are what
            // WriteStringUtf8 adds to the text.
            check(buffer.GetSizeEnd() == 8 && buffer.Size() == before);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // An exhausted provider returns the lowest value, so empty input still runs one operation:
    // ReadSByte on an empty buffer.
    const int count = input.ConsumeIntegralInRange<int>(1, 24);
    std::vector<std::pair<uint8_t, uint8_t>> operations;
    for (int i = 0; i < count; ++i) {
        const auto operation = input.ConsumeIntegral<uint8_t>();
        // Kept apart from the read above: the evaluation order of call arguments is unspecified,
        // and one input must give the same operations under any compiler.
        operations.emplace_back(operation, input.ConsumeIntegral<uint8_t>());
    }
    const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();

    // For 100 bytes the constructor gets 36, less than the next line writes; for 40 it gets 40.
    TBinaryData buffer(static_cast<int32_t>(bytes.size() % 64));
    buffer.Write(MakeByteArray(bytes));
    for (const auto& [operation, argument] : operations) {
        // Any other exception type escapes and ends the run. After a BufferError the loop goes on
        // with the same buffer, so later operations start from whatever the failed one left.
        try {
            runOperation(buffer, operation, argument);
        } catch (const BufferError&) {
        }
        checkPositions(buffer);
    }
    return 0;
}
