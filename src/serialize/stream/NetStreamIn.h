#pragma once
// The stream writer: each Handle appends one self-describing cell (a type byte first,
// 4-byte aligned). Its header keeper, installed as OnWritePosChange, stores the write
// position (the stream's whole length, header included) as int16 into bytes 0-1 and 2-3
// after every write, so the header always states the current length.
//
// Cells, texts, byte runs and arrays are limited to the format's signed 16-bit sizes;
// larger ones are refused (BufferError) before anything is written. A cell that would take
// the stream past 32767 bytes is refused too, and taken back whole: cells written in parts
// (a header, the body, the padding) leave nothing of themselves behind.
#include <optional>
#include <span>

#include "serialize/stream/INetSerializerBase.h"
#include "serialize/stream/NetStream.h"

namespace serialize {

// A message whose own bytes a stream writes into (its nested stream). The message sets the
// stream's position handlers to follow every write, and hears of each cell through this.
class NestedStreamOwner {
public:
    // Before each cell: hands the stream the message's array and positions, or throws to
    // refuse the cell before anything is written.
    virtual void cellBegins() = 0;
    // A cell that failed was taken back: the stream's write position is where it began.
    virtual void cellTakenBack() = 0;

protected:
    ~NestedStreamOwner() = default;
};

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

    // Becomes the nested stream of `owner` (which then sets the position handlers).
    void SetOwner(NestedStreamOwner* owner) { owner_ = owner; }
    // Leaves its owner: from now on a standalone stream of its own, holding a copy of
    // `streamBytes` (a stream, header first; its header is rewritten for their length),
    // or a new empty stream when they are too short to be one.
    void StandAlone(std::span<const uint8_t> streamBytes);

private:
    // Runs the parts of one cell; when any part fails, the whole cell is taken back.
    template <typename Parts>
    void writeCell(Parts&& parts);
    void takeBack(int32_t cellWritePos, int32_t cellReadPos);
    void keepHeader(int32_t writePosition);
    void putCellHead(uint8_t type, uint16_t second, const void* value, int32_t valueSize);
    void writeHeaderCell(uint8_t type, uint16_t second, const void* value, int32_t valueSize);
    void writeSizedCell(uint8_t type, std::string_view bytes, int32_t countField, int32_t padTo);
    void writeTextCell(std::u16string_view text);
    // A run of the source's bytes from its read position (valCount of them, or all it has
    // unread): after 40 00 and int16 n (a byte cell), after 40 00 alone (a nested stream,
    // which carries its own header) or after int16 n (WriteBinaryAlign4B); then zeros to
    // align4(n).
    enum class RunHead { ByteCell, NestedStream, Count };
    void writeRun(RunHead head, const TMemoryBufferEx& source, std::optional<int32_t> valCount);

    NestedStreamOwner* owner_ = nullptr;
};

}  // namespace serialize
