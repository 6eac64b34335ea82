#pragma once
// The stream reader: the same Handle calls, made in the order the values were written,
// read them back. Callers of a stream with a header call SkipHeader() first.
//
// Reads past the data raise the buffer's errors. A target is replaced only once its
// whole cell has been read, so a failed read leaves it as it was (the read position has
// moved over whatever part of the cell was consumed). An integer or variant read that
// meets a type it does not know consumes the type byte only and leaves its target alone.
#include <cstring>

#include "serialize/stream/INetSerializerBase.h"
#include "serialize/stream/NetStream.h"

namespace serialize {

class NetStreamOut : public NetStream, public INetStreamSerializerBase {
public:
    NetStreamOut() = default;
    explicit NetStreamOut(ByteArrayPtr bufferIn) : NetStream(std::move(bufferIn)) {}

    int32_t StreamSize = 0;
    int32_t StreamMaxSize = 0;
    bool HeaderSkiped = false;

    using INetStreamSerializerBase::Handle;
    void Handle(int8_t& val) override;
    void Handle(uint8_t& val) override;
    void Handle(int16_t& val) override;
    void Handle(uint16_t& val) override;
    void Handle(int32_t& val) override;
    void Handle(uint32_t& val) override;
    void Handle(int64_t& val) override;
    void Handle(uint64_t& val) override;
    void Handle(float& val) override;
    void Handle(double& val) override;
    void Handle(bool& val) override;
    void Handle(Text& val) override;
    void Handle(CharArray& val) override;
    void Handle(ByteArrayPtr& val) override;  // always a new array
    void Handle(std::shared_ptr<TBinaryData>& val) override;  // reset and refilled, or new
    void Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) override;  // not implemented
    // Reset and refilled, or a new NetStreamOut: header, then the nested data.
    void Handle(std::shared_ptr<NetStream>& val) override;
    void Handle(Text& val, int16_t strLen) override;            // not implemented
    void Handle(CharArray& val, int16_t strLen) override;       // not implemented
    void Handle(ByteArrayPtr& val, int32_t valCount) override;  // not implemented
    void Handle(BaseVariant& val) override;

    void HandleRpcOP(uint32_t& opType) override;
    void SkipVariant() override;  // steps over one whole cell
    void Skip(int32_t byteCount) override;
    std::shared_ptr<INetStreamSerializerBase> GetStream() override;  // throws
    bool IsEmpty() const override { return TBinaryData::IsEmpty(); }
    bool IsReader() const override { return true; }
    void HandleArrayCount(int32_t& count) override;

    void ReadLong(int64_t& rval) { Handle(rval); }
    void ReadULong(uint64_t& rval) { Handle(rval); }
    std::shared_ptr<TBinaryData> ReadBinaryAlign4B();
    Text ReadStringAlign4B(int32_t flag);

    // Reads the 4-byte header once; later calls do nothing until a Reset.
    void SkipHeader();

    using TMemoryBufferEx::Reset;
    void Reset() override;
    void Reset(const TMemoryBufferEx& rhs) override;

private:
    void skip(int32_t count) { ReadPos(ReadPos() + count); }
    // The common case of a whole fixed cell at hand: one check, one move. Otherwise the
    // caller reads step by step, so that a short cell fails with the message of the
    // step that runs out.
    template <typename T>
    bool readWhole(int32_t skipBytes, T& value) {
        if (int64_t{ReadPos()} + skipBytes + int64_t(sizeof(T)) > WritePos()) return false;
        std::memcpy(&value, data() + ReadPos() + skipBytes, sizeof(T));
        advanceRead(skipBytes + int32_t(sizeof(T)));
        return true;
    }
    // int16 n, the n bytes (decoded), the padding to align4(n).
    Text readPaddedText(const TextCodec& codec);
    // Reads a text cell into `text`; false (after logging `wrongTypeLog`) for another type.
    bool readTextCell(Text& text, bool charsTarget);
    // int16 n and the n bytes, then the padding; returns where the bytes lie.
    int32_t consumePaddedBytes(int32_t& count);
};

}  // namespace serialize
