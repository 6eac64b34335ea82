/*
 * Keeps a message and its nested reader at one position. Each move of the stream comes back
 * through follow(), while plain reads of the message reach the stream at the next GetStream().
 */
#include "serialize/message/NetMsgSerializerOut.h"

namespace serialize {

NetMsgSerializerOut::NetMsgSerializerOut() { connect(); }

NetMsgSerializerOut::NetMsgSerializerOut(ByteArrayPtr bufferIn) : NetSerializerOut(std::move(bufferIn)) { connect(); }

NetMsgSerializerOut::~NetMsgSerializerOut() {
    // Both callbacks capture this, and a caller may still hold the stream that GetStream()
    // returned.
    nested->OnWritePosChange = nullptr;
    nested->OnReadPosChange = nullptr;
}

void NetMsgSerializerOut::connect() {
    nested = std::make_shared<NetStreamOut>();
    nested->OnWritePosChange = [this](int32_t) { follow(); };
    nested->OnReadPosChange = [this](int32_t) { follow(); };
    stream = nested;
}

// Both positions (and the array, should the stream have been written past its room).
void NetMsgSerializerOut::follow() { adopt(nested->Buff(), nested->ReadPos(), nested->WritePos()); }

std::shared_ptr<INetStreamSerializerBase> NetMsgSerializerOut::GetStream() {
    nested->Reset(*this);  // shares array and positions, header flag cleared
    if (streamBegin == -1) {
        nested->SkipHeader();
        // Read after SkipHeader(), so this is the index of the first cell and not of the header.
        streamBegin = readPos;
    } else {
        // Reset() cleared the flag, but the header was consumed by the first call; unset, the next
        // cell bytes would be taken for a header.
        nested->HeaderSkiped = true;
    }
    return stream;
}

std::shared_ptr<NetStreamOut> NetMsgSerializerOut::ReadRpcStreamAlign4B() {
    std::shared_ptr<NetStream> read;
    Handle(read);
    return std::static_pointer_cast<NetStreamOut>(read);
}

}  // namespace serialize
