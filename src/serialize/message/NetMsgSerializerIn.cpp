#include "serialize/message/NetMsgSerializerIn.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "serialize/stream/StreamLimits.h"

namespace serialize {

NetMsgSerializerIn::NetMsgSerializerIn() : nested(std::make_shared<NetStreamIn>()) {
    // The stream's own header keeper is replaced: its header lives at streamBegin here.
    nested->SetOwner(this);
    nested->OnWritePosChange = [this](int32_t position) { followStreamWrite(position); };
    nested->OnReadPosChange = [this](int32_t position) { readPos = position; };
    stream = nested;
}

NetMsgSerializerIn::~NetMsgSerializerIn() { detachStream(); }

// A stream still held elsewhere must not call back into a gone message; it keeps the
// cells written through it as a stream of its own.
void NetMsgSerializerIn::detachStream() noexcept {
    try {
        followOwnMoves();
        std::span<const uint8_t> cells;  // none when (part of) the stream is gone
        if (streamBegin >= 0 && headerIndex >= 0) {
            cells = std::span(data() + headerIndex, size_t(writePos - headerIndex));
        }
        nested->StandAlone(cells);
    } catch (...) {
        // Out of memory for the copy: the stream at least stops calling back.
        nested->SetOwner(nullptr);
        nested->OnWritePosChange = nullptr;
        nested->OnReadPosChange = nullptr;
    }
}

std::shared_ptr<INetStreamSerializerBase> NetMsgSerializerIn::GetStream() {
    if (streamBegin == -1) {
        WriteInt(0);  // the nested header, kept up to date by every stream write
        streamBegin = writePos - 4;  // taken after the write, which may have moved the bytes
        headerIndex = streamBegin;
        ownDropped = DroppedBytes();
    }
    followOwnMoves();
    share();
    return stream;
}

void NetMsgSerializerIn::share() {
    nested->ResetToContinue(*this);
    streamDropped = nested->DroppedBytes();
}

void NetMsgSerializerIn::shiftHeader(int64_t dropped) {
    if (dropped <= 0 || streamBegin < 0) return;
    headerIndex -= dropped;
    streamBegin = static_cast<int32_t>(std::max<int64_t>(headerIndex, 0));
}

void NetMsgSerializerIn::followOwnMoves() {
    shiftHeader(DroppedBytes() - ownDropped);
    ownDropped = DroppedBytes();
}

void NetMsgSerializerIn::plainWritten() {
    followOwnMoves();
    share();
}

void NetMsgSerializerIn::cellBegins() {
    if (streamBegin < 0) throw BufferError("Handle: the nested stream was closed by ResetStream; call GetStream first");
    // Whatever the message did since the last cell (reads, plain or bare buffer writes)
    // is the stream's starting point.
    followOwnMoves();
    share();
}

void NetMsgSerializerIn::followStreamWrite(int32_t position) {
    shiftHeader(nested->DroppedBytes() - streamDropped);
    streamDropped = nested->DroppedBytes();
    // A growth of the stream gives it an array of its own: the message takes it over.
    adopt(nested->Buff(), nested->ReadPos(), position);
    writeNestedHeader();  // over the limit it throws, and the cell writer takes the cell back
}

void NetMsgSerializerIn::cellTakenBack() {
    shiftHeader(nested->DroppedBytes() - streamDropped);
    streamDropped = nested->DroppedBytes();
    adopt(nested->Buff(), nested->ReadPos(), nested->WritePos());
    writeNestedHeader();  // the length from before the cell, which was within the limit
}

void NetMsgSerializerIn::writeNestedHeader() {
    if (streamBegin < 0) return;
    const int64_t length = writePos - headerIndex;
    if (length > stream_limits::maxSize) throw BufferError("Handle: nested stream longer than 32767 bytes");
    const auto size = static_cast<int16_t>(length);
    uint8_t header[4];
    std::memcpy(header, &size, 2);
    std::memcpy(header + 2, &size, 2);
    // Header bytes that were read and then dropped by a move are gone; the rest are kept.
    for (int64_t i = std::max<int64_t>(0, -headerIndex); i < 4; ++i) data()[headerIndex + i] = header[i];
}

}  // namespace serialize
