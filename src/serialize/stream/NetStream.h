#pragma once
// The buffer type of self-describing streams: a TBinaryData whose first four bytes are
// its header (int16 size, int16 maximum size). NetStreamIn writes streams and
// NetStreamOut reads them.
#include "serialize/buffer/TBinaryData.h"

namespace serialize {

class NetStream : public TBinaryData {
public:
    NetStream() : TBinaryData(DefaultCapacity) {}

protected:
    // Over received bytes: readPos 0, writePos the array's length.
    explicit NetStream(ByteArrayPtr bufferIn) : TBinaryData(0) {
        const ByteArrayPtr array = bufferIn ? std::move(bufferIn) : MakeByteArray(0);
        adopt(array, 0, array->Length());
    }
};

}  // namespace serialize
