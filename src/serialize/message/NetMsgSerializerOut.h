#pragma once
// A message reader with a nested variant stream inside the message's own bytes: plain
// fields first, then GetStream() (which consumes the nested header the first time) and
// the cells through the returned NetStreamOut. The stream shares this message's array
// and positions; its position notifications set the message's, so the message's read
// position follows the cells read.
#include <memory>

#include "serialize/message/NetSerializerOut.h"
#include "serialize/stream/NetStreamOut.h"

namespace serialize {

class NetMsgSerializerOut : public NetSerializerOut {
public:
    NetMsgSerializerOut();
    explicit NetMsgSerializerOut(ByteArrayPtr bufferIn);
    ~NetMsgSerializerOut() override;

    std::shared_ptr<INetStreamSerializerBase> GetStream() override;
    // A nested stream read with the NetStream overload into a new NetStreamOut.
    std::shared_ptr<NetStreamOut> ReadRpcStreamAlign4B();

    int32_t StreamBegin() const { return streamBegin; }

private:
    void connect();
    void follow();

    std::shared_ptr<NetStreamOut> nested;
};

}  // namespace serialize
