/*
 * Holds bytes in a shared array between a read and a write position and makes room when a write
 * needs it. Writes go through Reserve, which falls to reserveSlow when the space behind writePos
 * is not larger than the request; that compacts in place, grows into a new array or leaves things
 * alone. Array changes pass through setArray, which keeps the cached pointer and capacity in step
 * with the array. Reads check their bounds, copy, and then advance readPos. ReadToBuff and
 * ReadToBuffUntil deliver into one temporary buffer shared by the callers.
 */
#include "serialize/buffer/TMemoryBufferEx.h"

#include <algorithm>
#include <new>
#include <vector>

#include "engine/log/Log.h"
#include "serialize/buffer/BufferMessages.h"
#include "serialize/text/EncodeHelper.h"

namespace serialize {
namespace {

constexpr int32_t doublingLimit = 65536;  // growth doubles below this, then steps linearly
constexpr int32_t compactThreshold = 4096;

namespace messages = buffer_messages;

// Turns a null array into an empty one, so null passes with offset 0 and dataSize 0 but with no
// other range. The sum is formed in 64 bits: 2147483647 + 1 would wrap in 32 bits and slip past
// the length test.
ByteArrayPtr checkedArray(ByteArrayPtr array, int32_t offset, int32_t dataSize, const char* operation) {
    if (!array) array = MakeByteArray(0);
    if (offset < 0 || dataSize < 0 || int64_t{offset} + dataSize > array->Length()) {
        throw BufferError(std::string("Buffer Error: ") + operation + ": dataOffset + dataSize outside the array");
    }
    return array;
}

// Copies of a source that may be moved by the write it feeds. Reused per thread; taken
// out while in use so that a nested use (from a position handler) cannot clobber it.
class SourceCopy {
public:
    // Moving from spare() leaves it empty, so a nested SourceCopy allocates its own storage
    // instead of overwriting the bytes in use here.
    SourceCopy(const uint8_t* bytes, int32_t count) : bytes_(std::move(spare())) {
        bytes_.assign(bytes, bytes + count);
    }
    // Hands the storage back for the next use. A nested copy is destroyed first, so the outer
    // one's storage is what finally stays.
    ~SourceCopy() { spare() = std::move(bytes_); }
    const uint8_t* data() const { return bytes_.data(); }

private:
    static std::vector<uint8_t>& spare() {
        thread_local std::vector<uint8_t> bytes;
        return bytes;
    }
    std::vector<uint8_t> bytes_;
};

}  // namespace

TMemoryBufferEx::TMemoryBufferEx() : TMemoryBufferEx(DefaultCapacity) {}

TMemoryBufferEx::TMemoryBufferEx(int32_t initSize) {
    // defaultSize already has its member initializer's value when this body runs.
    if (initSize == -1) initSize = defaultSize;
    if (initSize < 0) throw BufferError("Buffer Error: initSize less than 0");
    setArray(MakeByteArray(initSize));
}

TMemoryBufferEx::TMemoryBufferEx(ByteArrayPtr bufferIn) {
    ByteArrayPtr array = bufferIn ? std::move(bufferIn) : MakeByteArray(0);
    // Read before the move below, which leaves the local pointer null.
    const int32_t length = array->Length();
    adopt(std::move(array), 0, length);
}

TMemoryBufferEx::TMemoryBufferEx(ByteArrayPtr bufferIn, int32_t offset, int32_t dataSize) {
    adopt(checkedArray(std::move(bufferIn), offset, dataSize, "TMemoryBufferEx"), offset, offset + dataSize);
}

// bytes_ and capacity_ are caches of the array, so the three fields must change together. The
// array must not be null. Positions are left to the caller, who has to make them fit the new
// array.
void TMemoryBufferEx::setArray(ByteArrayPtr array) {
    buffer = std::move(array);
    bytes_ = buffer->data();
    capacity_ = buffer->Length();
}

void TMemoryBufferEx::adopt(ByteArrayPtr array, int32_t newReadPos, int32_t newWritePos) {
    setArray(std::move(array));
    readPos = newReadPos;
    writePos = newWritePos;
}

// Accepts 0 to writePos inclusive; the handler is told even when the value equals the old
// position.
void TMemoryBufferEx::ReadPos(int32_t value) {
    if (value > writePos) throw BufferError(messages::readPosSet);
    if (value < 0) throw BufferError("Buffer Error: ReadPos set: value less than 0");
    readPos = value;
    if (OnReadPosChange) OnReadPosChange(readPos);
}

// Takes 64 bits so that neither a doubled character count nor the sum with readPos can overflow.
// With readPos 10 and writePos 30, 20 passes and 21 throws.
void TMemoryBufferEx::checkRead(int64_t readSize) const {
    if (readSize < 0) throw BufferError(messages::negativeReadSize);
    if (readPos + readSize > writePos) throw BufferError(messages::read);
}

void TMemoryBufferEx::throwUnsafeRead(int32_t readSize) const {
    if (readSize < 0) throw BufferError("Buffer Error: ReadUnsafeBuff: readSize less than 0");
    throw BufferError(messages::readUnsafe);
}

void TMemoryBufferEx::throwTooLarge() { throw BufferError("Buffer Error: more than 2147483647 bytes at once"); }

void TMemoryBufferEx::throwNegativeWrite() { throw BufferError("Buffer Error: Write: writeSize less than 0"); }

// Both range checks come before the copy, so a refused read changes neither the destination nor
// readPos.
int32_t TMemoryBufferEx::Read(const ByteArrayPtr& buf, int32_t outOffset, int32_t readSize) {
    checkRead(readSize);
    if (buf) {
        if (outOffset < 0 || int64_t{outOffset} + readSize > buf->Length()) {
            throw BufferError("Buffer Error: Read: outOffset + readSize outside the destination array");
        }
        // The destination may be this buffer's own array, where the ranges can overlap; memcpy
        // would not allow that.
        if (readSize > 0) std::memmove(buf->data() + outOffset, bytes_ + readPos, size_t(readSize));
    }
    advanceRead(readSize);
    return readSize;
}

void TMemoryBufferEx::Write(const ByteArrayPtr& buf, int32_t srcOff, int32_t writeSize) {
    if (writeSize < 0) throwNegativeWrite();
    if (buf && (srcOff < 0 || int64_t{srcOff} + writeSize > buf->Length())) {
        throw BufferError("Buffer Error: Write: srcOff + writeSize outside the source array");
    }
    if (buf && buf == buffer) {
        // Compaction or growth for this very write may move the bytes we copy from.
        const SourceCopy copy(buf->data() + srcOff, writeSize);
        WriteUnsafeBuff(copy.data(), 0, writeSize);
        return;
    }
    if (buf) {
        WriteUnsafeBuff(buf->data(), srcOff, writeSize);
        return;
    }
    Reserve(writeSize);
    if (isGettingSize) {
        needSize += writeSize;
        return;
    }
    writePos += writeSize;  // the skipped bytes keep what the array held
    if (OnWritePosChange) OnWritePosChange(writePos);
}

// A null array writes nothing here, whereas the three-argument form advances writePos for null.
void TMemoryBufferEx::Write(const ByteArrayPtr& buf) {
    if (buf) Write(buf, 0, buf->Length());
}

// offset is an index into source's array, not a distance from its readPos, and the limit is the
// capacity, so bytes outside source's unread range can be copied too.
void TMemoryBufferEx::WriteFrom(const TMemoryBufferEx& source, int32_t offset, int32_t count) {
    if (count < 0) throwNegativeWrite();
    if (offset < 0 || int64_t{offset} + count > source.capacity_) {
        throw BufferError("Buffer Error: Write: srcOff + writeSize outside the source array");
    }
    // Compares arrays rather than buffers, which also catches a different buffer joined by
    // Reset(rhs). Without the copy, compaction could shift the source bytes, or growth could free
    // them, before they are stored.
    if (source.buffer == buffer) {
        const SourceCopy copy(source.bytes_ + offset, count);
        WriteUnsafeBuff(copy.data(), 0, count);
    } else {
        WriteUnsafeBuff(source.bytes_, offset, count);
    }
}

// The low bytes come first because val lies little-endian in memory: 0x01020304 with writeCount 2
// appends 04 03.
void TMemoryBufferEx::WriteBytes(int32_t val, int32_t writeCount) {
    if (writeCount < 0 || writeCount > 4) throw BufferError("Buffer Error: WriteBytes: writeCount outside 0 to 4");
    WriteUnsafeBuff(&val, 0, writeCount);
}

void TMemoryBufferEx::Fill(uint8_t bt, int32_t count) {
    // Must precede Reserve, which accepts a negative size, and the size_t cast, which would turn
    // it into a huge length.
    if (count < 0) throwNegativeWrite();
    Reserve(count);
    if (isGettingSize) {
        needSize += count;
        return;
    }
    if (count > 0) std::memset(bytes_ + writePos, bt, size_t(count));
    writePos += count;
    if (OnWritePosChange) OnWritePosChange(writePos);
}

int8_t TMemoryBufferEx::ReadSByte() {
    if (readPos >= writePos) throw BufferError(messages::readSByte);
    // Taken before advanceRead, because the handler it calls may move or overwrite the bytes.
    const auto value = static_cast<int8_t>(bytes_[readPos]);
    advanceRead(1);
    return value;
}

uint8_t TMemoryBufferEx::ReadByte() {
    if (readPos >= writePos) throw BufferError(messages::readByte);
    const uint8_t value = bytes_[readPos];
    advanceRead(1);
    return value;
}

uint8_t TMemoryBufferEx::ReadByteWithoutNotify() {
    if (readPos >= writePos) throw BufferError(messages::readByte);
    return bytes_[readPos++];
}

std::shared_ptr<TMemoryBufferEx> TMemoryBufferEx::ReadToBuff(int32_t readSize) {
    const std::shared_ptr<TMemoryBufferEx>& temp = TempBuffer();
    if (temp.get() == this) {
        // Extracting from the temporary buffer into itself: keep just the extracted bytes.
        checkRead(readSize);
        // Shifts the wanted bytes to the front and drops the rest: with readPos 5 and writePos 20,
        // a read of 4 moves bytes 5 to 8 to 0 to 3 and discards the 11 behind them.
        std::memmove(bytes_, bytes_ + readPos, size_t(readSize));
        readPos = 0;
        writePos = readSize;
        return temp;
    }
    // Empties the temporary buffer before the check, so a refused read still ends the previous
    // result. The qualified call bypasses virtual dispatch.
    temp->TMemoryBufferEx::Reset();
    checkRead(readSize);
    temp->Reserve(readSize);
    if (readSize > 0) std::memcpy(temp->bytes_, bytes_ + readPos, size_t(readSize));
    temp->writePos = readSize;
    advanceRead(readSize);
    return temp;
}

std::shared_ptr<TMemoryBufferEx> TMemoryBufferEx::ReadToBuffUntil(uint8_t untilByte) {
    const std::shared_ptr<TMemoryBufferEx>& temp = TempBuffer();
    const uint8_t* start = bytes_ + readPos;
    const auto* hit = static_cast<const uint8_t*>(std::memchr(start, untilByte, size_t(Size())));
    // The delimiter counts as part of the result: for unread bytes 7 8 0 9 and untilByte 0, the
    // hit is at index 2 and count is 3.
    const int32_t count = hit ? static_cast<int32_t>(hit - start) + 1 : Size();
    if (temp.get() == this) {
        std::memmove(bytes_, start, size_t(count));
        readPos = 0;
        writePos = count;
        if (!hit) {
            readPos = writePos;
            throw BufferError(messages::readByte);
        }
        return temp;
    }
    temp->TMemoryBufferEx::Reset();
    temp->Reserve(count);
    if (count > 0) std::memcpy(temp->bytes_, start, size_t(count));
    temp->writePos = count;
    readPos += count;
    if (!hit) throw BufferError(messages::readByte);  // everything consumed, no notification
    if (OnReadPosChange) OnReadPosChange(readPos);
    return temp;
}

ByteArrayPtr TMemoryBufferEx::ToByteArray() const { return MakeByteArray(std::span(bytes_ + readPos, size_t(Size()))); }

ByteArrayPtr TMemoryBufferEx::ToByteArray(int32_t readCount) const {
    checkRead(readCount);
    return MakeByteArray(std::span(bytes_ + readPos, size_t(readCount)));
}

// Takes rhs's array, offset and size first, since rhs may be this buffer and its positions are
// about to change.
void TMemoryBufferEx::Clone(const TMemoryBufferEx& rhs) {
    const ByteArrayPtr source = rhs.buffer;  // kept alive across our own reallocation
    const int32_t offset = rhs.readPos;
    const int32_t count = rhs.Size();
    // The copy must be our own: leave a shared array before Reset can write into it.
    if (source == buffer) setArray(MakeByteArray(std::max(capacity_, count)));
    // Reset is virtual, so an override may run here; the assignments after it make both positions
    // 0 whatever it leaves.
    Reset();
    readPos = 0;
    writePos = 0;
    Reserve(count);
    if (count > 0) std::memcpy(bytes_, source->data() + offset, size_t(count));
    writePos = count;
}

// The array, its contents and droppedBytes_ stay as they are.
void TMemoryBufferEx::Reset() {
    readPos = 0;
    writePos = 0;
}

// Afterwards the two buffers share bytes but move their positions independently.
void TMemoryBufferEx::Reset(const TMemoryBufferEx& rhs) {
    if (&rhs == this) return;
    adopt(rhs.buffer, rhs.readPos, rhs.writePos);
}

void TMemoryBufferEx::Reset(ByteArrayPtr newRefBuffer, int32_t dataOffset, int32_t dataSize) {
    adopt(checkedArray(std::move(newRefBuffer), dataOffset, dataSize, "Reset"), dataOffset, dataOffset + dataSize);
}

// Reserve policy: compact when that avoids a reallocation, grow (doubling below 64 KiB,
// then 4 x memAlignSize steps) when the write cannot fit, and when it fits exactly,
// compact only if the read prefix is both above 4096 bytes and above a third of the
// capacity, so alternating reads and writes do not move the data on every write.
void TMemoryBufferEx::reserveSlow(int32_t size) {
    const int32_t length = capacity_;
    if (size < length - writePos) return;
    // The read prefix alone can hold the write. Capacity 100, readPos 40, writePos 90 and size 30
    // compacts to positions 0 and 50, leaving 50 free.
    if (size < readPos) {
        MoveDataToBegin();
        return;
    }
    if (int64_t{writePos} + size > length) {
        grow(size);
        return;
    }
    // Reached when size equals the remaining space exactly. Capacity 12288, readPos 5000, writePos
    // 6288 and size 6000 moves 1288 bytes.
    if (readPos > compactThreshold && readPos > length / 3) MoveDataToBegin();
}

// Sizes the new array for the unread bytes plus size, dropping the read prefix. Capacity 1024,
// readPos 100, writePos 1000 and size 2000 gives a target of 2900, a length of 4096, and positions
// 0 and 900.
void TMemoryBufferEx::grow(int32_t size) {
    const int64_t unread = Size();
    const int64_t target = unread + size;
    // An empty array starts at defaultSize, as doubling 0 would never end.
    int64_t newLength = capacity_ == 0 ? defaultSize : capacity_;
    while (newLength < target && newLength < doublingLimit) newLength *= 2;
    if (newLength < target) {
        const int64_t step = int64_t{4} * memAlignSize;
        // Rounds the shortfall up to whole steps of 4096: from 65536 to a target of 70000 it is
        // 4464, so two steps give 73728.
        newLength += (target - newLength + step - 1) / step * step;
    }
    ByteArrayPtr fresh;
    try {
        // Stops a length that is too large before it is narrowed to 32 bits, and sends it through
        // the same logging as a failed allocation. No member has changed yet, so the buffer
        // survives the throw.
        if (newLength > ByteArray::MaxLength()) throw std::bad_alloc();
        fresh = MakeByteArray(static_cast<int32_t>(newLength));
    } catch (const std::bad_alloc& error) {
        engine::Log::error(error.what());
        engine::Log::error(StackTrace::Capture().ToString());
        throw;
    }
    // Must come before setArray, which may release the old array.
    if (unread > 0) std::memcpy(fresh->data(), bytes_ + readPos, size_t(unread));
    setArray(std::move(fresh));
    droppedBytes_ += readPos;
    writePos = static_cast<int32_t>(unread);
    readPos = 0;
}

// Slides the unread bytes to index 0; positions 40 and 90 become 0 and 50, and droppedBytes_ rises
// by 40. Buffers sharing the array keep their own positions while the bytes move. Handlers run
// last, when both positions agree again.
void TMemoryBufferEx::MoveDataToBegin() {
    if (readPos == 0) return;
    std::memmove(bytes_, bytes_ + readPos, size_t(Size()));
    droppedBytes_ += readPos;
    writePos -= readPos;
    readPos = 0;
    if (OnReadPosChange) OnReadPosChange(0);
    if (OnWritePosChange) OnWritePosChange(writePos);
}

// Measurements do not nest: a second call restarts the count at 0.
void TMemoryBufferEx::GetSizeBegin() {
    isGettingSize = true;
    needSize = 0;
}

int32_t TMemoryBufferEx::GetSizeEnd() {
    isGettingSize = false;
    return needSize;
}

const TextCodec& TMemoryBufferEx::encodingGBK() { return EncodeHelper::GBKEncoding(); }

// Created on first use and then kept for the life of the program, including any capacity it has
// grown to.
const std::shared_ptr<TMemoryBufferEx>& TMemoryBufferEx::TempBuffer() {
    static const std::shared_ptr<TMemoryBufferEx> temp = std::make_shared<TMemoryBufferEx>(DefaultCapacity);
    return temp;
}

}  // namespace serialize
