#pragma once
// The nested-stream read shared by the stream reader and the plain message reader.
#include <cstdint>
#include <memory>

#include "serialize/stream/NetStream.h"

namespace serialize {

// Reads int16 size, int16 maximum size, size - 4 data bytes and the maximum's surplus from
// `source`. `val` (reset, or a new NetStreamOut) then holds a header of size twice and the
// data; it is replaced only once everything was read. Returns the maximum size: a stream
// reader skips its padding next.
int16_t ReadNestedStream(TMemoryBufferEx& source, std::shared_ptr<NetStream>& val);

}  // namespace serialize
