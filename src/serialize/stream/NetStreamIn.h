#pragma once
// The stream writer: each Handle appends one self-describing cell (a type byte first,
// 4-byte aligned). Its header keeper, installed as OnWritePosChange, stores the write
// position (the stream's whole length, header included) as int16 into bytes 0-1 and 2-3
// after every write, so the header always states the current length.
//
// Cells, texts, byte runs and arrays are limited to the format's signed 16-bit sizes;
// larger ones are refused (BufferError) before anything is written.
#include "serialize/stream/INetSerializerBase.h"
#include "serialize/stream/NetStream.h"

namespace serialize {

class NetStreamIn : public NetStream, public INetStreamSerializerBase {
public:
    NetStreamIn();  // holds 04 00 04 00

    int32_t StreamSize = 0;
    int32_t StreamMaxSize = 0;

    using INetStreamSerializerBase::Handle;
    void Handle(int8_t& val) override;
    void Handle(uint8_t& val) override;
    void Handle(int16_t& val) override;
    void Handle(uint16_t& val) override;
    void Handle(int32_t& val) override;
    void Handle(uint32_t& val) override;
    void Handle(int64_t& val) override;   // compact: 4, 8 or 12 bytes
    void Handle(uint64_t& val) override;  // compact: 4, 8 or 12 bytes
    void Handle(float& val) override;
    void Handle(double& val) override;
    void Handle(bool& val) override;
    void Handle(Text& val) override;       // GBK
    void Handle(CharArray& val) override;  // GBK
    void Handle(ByteArrayPtr& val) override;
    void Handle(std::shared_ptr<TBinaryData>& val) override;  // its unread bytes; it does not move
    void Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) override;
    void Handle(std::shared_ptr<NetStream>& val) override;  // its unread bytes, header included
    void Handle(Text& val, int16_t strLen) override;        // not implemented
    void Handle(CharArray& val, int16_t strLen) override;   // not implemented
    void Handle(ByteArrayPtr& val, int32_t valCount) override;  // not implemented
    void Handle(BaseVariant& val) override;

    void HandleNull();
    void HandleRpcOP(uint32_t& opType) override;
    void SkipVariant() override;  // writes a null cell
    void Skip(int32_t byteCount) override;  // zero bytes
    std::shared_ptr<INetStreamSerializerBase> GetStream() override;  // throws
    bool IsEmpty() const override { return TBinaryData::IsEmpty(); }
    bool IsReader() const override { return false; }
    void HandleArrayCount(int32_t& count) override;

    void WriteLong(int64_t rval) { Handle(rval); }
    void WriteULong(uint64_t rval) { Handle(rval); }
    // int16 count, the bytes, zero padding to align4(count); no type byte.
    void WriteBinaryAlign4B(const std::shared_ptr<TBinaryData>& rval);
    // Encoding by EncodeHelper number: int16 (bytes + 1), the bytes, zeros to align4(bytes + 1).
    void WriteStringAlign4B(const Text& rval, int32_t type);

    using TMemoryBufferEx::Reset;
    void Reset() override;  // empty again, with a fresh header
    // Shares rhs's array and positions, then appends a 4-byte header.
    void Reset(const TMemoryBufferEx& rhs) override;
    // Shares rhs's array and positions and writes on after rhs's data.
    void ResetToContinue(const TMemoryBufferEx& rhs);

private:
    void keepHeader(int32_t writePosition);
    void writeHeaderCell(uint8_t type, uint16_t second, const void* value, int32_t valueSize);
    void writeSizedCell(uint8_t type, std::string_view bytes, int32_t countField, int32_t padTo);
    void writeTextCell(std::u16string_view text);
    void writeBytesCell(const TMemoryBufferEx& source, int32_t offset, int32_t count);
};

}  // namespace serialize
