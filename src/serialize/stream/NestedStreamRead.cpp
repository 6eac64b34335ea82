/*
 * Copies a nested stream out of source into a buffer of its own. Source is moved past the whole
 * stream first and the body is then copied by index, so val is untouched if those reads fail.
 */
#include "serialize/stream/NestedStreamRead.h"

#include "serialize/stream/NetStreamOut.h"

namespace serialize {

int16_t ReadNestedStream(TMemoryBufferEx& source, std::shared_ptr<NetStream>& val) {
    const int16_t size = source.ReadShort();
    const int16_t maxSize = source.ReadShort();
    const int32_t body = int32_t{size} - 4;
    const int32_t start = source.ReadPos();
    source.Read(nullptr, 0, body);  // checked and skipped; copied below
    // Size 10 with maximum 16 gives 6 body bytes and 6 more to skip; a maximum not above size
    // skips nothing.
    if (maxSize > size) source.ReadPos(source.ReadPos() + (maxSize - size));

    std::shared_ptr<NetStream> target = val ? val : std::make_shared<NetStreamOut>();
    target->Reset();
    target->TMemoryBufferEx::Reset();  // from index 0, whatever the target's own Reset adds
    target->Reserve(size);
    target->WriteShort(size);
    target->WriteShort(size);
    target->WriteFrom(source, start, body);
    val = std::move(target);
    return maxSize;
}

}  // namespace serialize
