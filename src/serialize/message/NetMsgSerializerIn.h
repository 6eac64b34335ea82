#pragma once
// A message writer with a nested variant stream inside the message's own bytes: plain
// fields first, then GetStream() and self-describing cells through the returned
// NetStreamIn. The nested header (4 bytes at streamBegin: int16 length twice) always
// holds the nested stream's length, header included.
//
// The stream shares this message's array. Before each cell it is handed the message's
// array and positions (so reads from the message since the last cell stay read), and its
// position notifications bring every write back here: when a nested write needs more room
// the stream's own growth gives it a new array, which the message then takes over, so the
// message keeps holding every nested byte. Growth and compaction, of either, move the
// unread bytes towards index 0 and the nested header with them (followed exactly through
// DroppedBytes()); once the message has read into the header, a move may drop part or all
// of it, and whatever part is still in the array goes on being updated. Plain writes made
// while the stream is open re-share the message's array and positions with the stream, so
// a held stream goes on after them.
//
// The nested stream, like every stream, stays under 32768 bytes: a cell that would take
// it past that is taken back whole and refused (BufferError). After ResetStream() a held
// stream refuses cells until GetStream() opens the next nested stream. A stream that
// outlives its message becomes a standalone stream holding what was written through it.
#include <memory>

#include "serialize/message/NetSerializerIn.h"
#include "serialize/stream/NetStreamIn.h"

namespace serialize {

class NetMsgSerializerIn : public NetSerializerIn, private NestedStreamOwner {
public:
    NetMsgSerializerIn();
    ~NetMsgSerializerIn() override;

    std::shared_ptr<INetStreamSerializerBase> GetStream() override;
    // The NetStream overload: rpcStream's unread bytes as they are.
    void WriteRpcStreamAlign4B(std::shared_ptr<NetStream> rpcStream) { Handle(rpcStream); }

    int32_t StreamBegin() const { return streamBegin; }

protected:
    void plainWritten() override;

private:
    void cellBegins() override;
    void cellTakenBack() override;
    void followStreamWrite(int32_t streamWritePos);
    // Moves the nested header down by what this message's own moves dropped since last seen.
    void followOwnMoves();
    void shiftHeader(int64_t dropped);
    // Stores the nested length into the header bytes still in the array; over the limit,
    // throws instead.
    void writeNestedHeader();
    void share();
    void detachStream() noexcept;

    std::shared_ptr<NetStreamIn> nested;
    // Index of the nested header in the array: below 0 once moves dropped (part of) it.
    // streamBegin is this index, held at 0 or above, while the nested stream is open.
    int64_t headerIndex = 0;
    int64_t ownDropped = 0;     // DroppedBytes() of this message, as last seen
    int64_t streamDropped = 0;  // DroppedBytes() of the stream, as last seen
};

}  // namespace serialize
