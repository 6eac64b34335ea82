#pragma once
// A message writer with a nested variant stream inside the message's own bytes: plain
// fields first, then GetStream() and self-describing cells through the returned
// NetStreamIn. The nested header (4 bytes at streamBegin: int16 length twice) always
// holds the nested stream's length, header included.
//
// The stream shares this message's array and positions, and its position notifications
// come here. When a nested write needs more room the stream's own growth gives it a new
// array; the notification then hands that array (and positions) back to the message, so
// the message keeps holding every nested byte. Growth and compaction move the unread
// bytes to index 0, which shifts streamBegin by the read position the move dropped.
// Plain writes made while the stream is open re-share the message's array and positions
// with the stream, so a held stream goes on after them.
//
// The nested stream, like every stream, stays under 32768 bytes: a cell that would take
// it past that is taken back and refused (BufferError).
#include <memory>

#include "serialize/message/NetSerializerIn.h"
#include "serialize/stream/NetStreamIn.h"

namespace serialize {

class NetMsgSerializerIn : public NetSerializerIn {
public:
    NetMsgSerializerIn();
    ~NetMsgSerializerIn() override;

    std::shared_ptr<INetStreamSerializerBase> GetStream() override;
    // The NetStream overload: rpcStream's unread bytes as they are.
    void WriteRpcStreamAlign4B(std::shared_ptr<NetStream> rpcStream) { Handle(rpcStream); }

    int32_t StreamBegin() const { return streamBegin; }

protected:
    void plainWritten(int32_t readBefore) override;

private:
    void followStreamWrite(int32_t streamWritePos);
    void followStreamRead(int32_t streamReadPos);
    // streamBegin after the unread bytes moved to index 0 from `dropped`.
    void shiftStreamBegin(int32_t dropped);
    void share();

    std::shared_ptr<NetStreamIn> nested;
    ByteArrayPtr sharedArray;     // the array the stream was last given
    int32_t streamReadPos = 0;    // the stream's read position as last heard
    bool nestedHeaderGone = false;  // the header was read and dropped by a move: no more updates
};

}  // namespace serialize
