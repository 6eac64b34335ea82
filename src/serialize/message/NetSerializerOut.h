#pragma once
// The plain message reader: the same Handle calls as NetSerializerIn, in the same order,
// read the values back. Reads past the data raise the buffer's errors; every length
// field is checked against the unread bytes before anything is allocated, and a target
// is replaced only once its whole value has been read.
//
// The plain class has no nested stream: GetStream() returns none. NetMsgSerializerOut
// adds one that reads from this reader's own bytes.
#include <memory>

#include "serialize/stream/INetSerializerBase.h"

namespace serialize {

class NetSerializerOut : public TBinaryData, public INetSerializerBase {
public:
    NetSerializerOut() = default;
    // Over received bytes: readPos 0, writePos the array's length.
    explicit NetSerializerOut(ByteArrayPtr bufferIn);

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
    void Handle(bool& val) override;  // true when non-zero
    void Handle(Text& val) override;
    void Handle(CharArray& val) override;
    void Handle(ByteArrayPtr& val) override;  // reuses val when its length matches
    void Handle(std::shared_ptr<TBinaryData>& val) override;  // val reset and refilled, or new
    // The int16 count that the writer puts first, then valCount bytes; a count that
    // differs from valCount is garbled input.
    void Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) override;
    void Handle(std::shared_ptr<NetStream>& val) override;  // val reset and refilled, or a new NetStreamOut
    void Handle(Text& val, int16_t strLen) override;
    void Handle(CharArray& val, int16_t strLen) override;
    void Handle(ByteArrayPtr& val, int32_t valCount) override;

    void Skip(int32_t byteCount) override;
    std::shared_ptr<INetStreamSerializerBase> GetStream() override;
    void ResetStream() { streamBegin = -1; }
    bool IsEmpty() const override { return TBinaryData::IsEmpty(); }
    bool IsReader() const override { return true; }
    void HandleArrayCount(int32_t& count) override;

protected:
    void readBytesInto(ByteArrayPtr& val, int32_t count);
    void readIntoBuffer(std::shared_ptr<TBinaryData>& val, int32_t count);

    std::shared_ptr<INetStreamSerializerBase> stream;
    int32_t streamBegin = -1;
};

}  // namespace serialize
