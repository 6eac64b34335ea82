#pragma once
// A run of bytes that a writer appends after a write of its own (a count or a cell header)
// that may compact or move the writer's array. When the run lies in that very array it is
// copied out first, so the move cannot shift or overwrite it.
#include <cstdint>
#include <span>

#include "serialize/buffer/TMemoryBufferEx.h"

namespace serialize {

struct ByteRun {
    ByteArrayPtr bytes;
    int32_t offset = 0;
    int32_t count = 0;

    // `count` bytes of `source`'s array from `offset`, kept safe from writes to `writer`.
    static ByteRun Of(const TMemoryBufferEx& source, int32_t offset, int32_t count, const TMemoryBufferEx& writer) {
        if (source.Buff() != writer.Buff()) return {source.Buff(), offset, count};
        return {MakeByteArray(std::span(source.Buff()->data() + offset, size_t(count))), 0, count};
    }

    void AppendTo(TMemoryBufferEx& writer) const { writer.Write(bytes, offset, count); }
};

}  // namespace serialize
