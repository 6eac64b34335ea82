#include "serialize/message/NetMsgSerializerIn.h"

#include <cstring>

#include "serialize/stream/StreamLimits.h"

namespace serialize {

NetMsgSerializerIn::NetMsgSerializerIn() : nested(std::make_shared<NetStreamIn>()) {
    // The stream's own header keeper is replaced: its header lives at streamBegin here.
    nested->OnWritePosChange = [this](int32_t position) { followStreamWrite(position); };
    nested->OnReadPosChange = [this](int32_t position) { followStreamRead(position); };
    stream = nested;
}

NetMsgSerializerIn::~NetMsgSerializerIn() {
    // A stream still held elsewhere must not call back into a gone message.
    nested->OnWritePosChange = nullptr;
    nested->OnReadPosChange = nullptr;
}

std::shared_ptr<INetStreamSerializerBase> NetMsgSerializerIn::GetStream() {
    if (streamBegin == -1) {
        WriteInt(0);  // the nested header, kept up to date by every stream write
        streamBegin = writePos - 4;  // taken after the write, which may have moved the bytes
        nestedHeaderGone = false;
    }
    share();
    return stream;
}

void NetMsgSerializerIn::share() {
    nested->ResetToContinue(*this);
    sharedArray = buffer;
    streamReadPos = readPos;
}

void NetMsgSerializerIn::shiftStreamBegin(int32_t dropped) {
    if (dropped <= 0) return;
    streamBegin -= dropped;
    if (streamBegin < 0) {
        streamBegin = 0;
        nestedHeaderGone = true;
    }
}

void NetMsgSerializerIn::plainWritten(int32_t readBefore) {
    // A growth (new array) or a compaction (read position back to 0) during the write
    // moved the unread bytes to index 0.
    if (buffer != sharedArray || readPos < readBefore) shiftStreamBegin(readBefore);
    share();
}

void NetMsgSerializerIn::followStreamRead(int32_t position) {
    readPos = position;
    streamReadPos = position;
}

void NetMsgSerializerIn::followStreamWrite(int32_t position) {
    int32_t dropped = 0;
    if (nested->Buff() != sharedArray) {
        dropped = streamReadPos;  // the stream grew into an array of its own, from index 0
    } else if (position < writePos) {
        dropped = writePos - position;  // a compaction; its read position was heard as 0 already
    }
    const int32_t previousEnd = writePos - dropped;
    shiftStreamBegin(dropped);
    adopt(nested->Buff(), nested->ReadPos(), position);
    sharedArray = buffer;
    streamReadPos = readPos;
    if (nestedHeaderGone) return;

    const int32_t length = writePos - streamBegin;
    if (length > stream_limits::maxSize) {
        writePos = previousEnd;  // the write is taken back
        share();
        throw BufferError("Handle: nested stream longer than 32767 bytes");
    }
    const auto header = static_cast<int16_t>(length);
    std::memcpy(data() + streamBegin, &header, 2);
    std::memcpy(data() + streamBegin + 2, &header, 2);
}

}  // namespace serialize
