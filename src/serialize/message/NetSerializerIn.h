#pragma once
// The plain message writer: values back to back, little-endian, no type bytes (the
// self-describing cells are NetStreamIn's). Length and count fields are int16, so texts,
// byte runs, nested streams and arrays above 32767 are refused before anything is
// written.
//
// The plain class has no nested stream: GetStream() returns none. NetMsgSerializerIn
// adds one that writes into this writer's own bytes.
#include <memory>

#include "serialize/stream/INetSerializerBase.h"

namespace serialize {

class NetSerializerIn : public TBinaryData, public INetSerializerBase {
public:
    NetSerializerIn() = default;

    using INetSerializerBase::Handle;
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
    void Handle(bool& val) override;  // 1 or 0
    void Handle(Text& val) override;       // int16 byte count, GBK bytes
    void Handle(CharArray& val) override;  // int16 byte count, GBK bytes
    void Handle(ByteArrayPtr& val) override;  // int16 length, the bytes
    void Handle(std::shared_ptr<TBinaryData>& val) override;  // int16 count, its unread bytes; it does not move
    // int16 valCount, then valCount bytes from val's read position.
    void Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) override;
    void Handle(std::shared_ptr<NetStream>& val) override;  // its unread bytes, header included
    void Handle(Text& val, int16_t strLen) override;        // exactly strLen GBK bytes
    void Handle(CharArray& val, int16_t strLen) override;   // exactly strLen GBK bytes
    void Handle(ByteArrayPtr& val, int32_t valCount) override;  // valCount bytes from index 0

    void Skip(int32_t byteCount) override;  // zero bytes
    std::shared_ptr<INetStreamSerializerBase> GetStream() override;
    // Closes the nested stream; the next GetStream() opens a new one.
    void ResetStream() { streamBegin = -1; }
    bool IsEmpty() const override { return TBinaryData::IsEmpty(); }
    bool IsReader() const override { return false; }
    void HandleArrayCount(int32_t& count) override;

protected:
    // Runs one plain write; while a nested stream is open, plainWritten() then hears of it.
    template <typename Write>
    void plain(Write&& write) {
        write();
        if (streamBegin >= 0) plainWritten();
    }
    virtual void plainWritten() {}
    void writeCounted(const TMemoryBufferEx& source, int32_t offset, int32_t count, bool withCount);

    std::shared_ptr<INetStreamSerializerBase> stream;
    int32_t streamBegin = -1;
};

}  // namespace serialize
