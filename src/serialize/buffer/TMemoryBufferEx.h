#pragma once
// The growable little-endian byte buffer under every binary format of the host.
//
// One shared byte array with a read and a write position: writes append at writePos,
// reads consume from readPos, and the unread bytes lie between them
// (0 <= readPos <= writePos <= Capacity). Typed values are stored as their raw
// little-endian bytes. Texts are UTF-16 code units, written as UTF-16LE, UTF-8 or GBK.
//
// The backing array is shared by reference: Buff()/GetBuffer() callers, adopted arrays and
// buffers joined by Reset(rhs) hold the same array until a growth relocation gives this
// buffer a new one. OnReadPosChange / OnWritePosChange, when set, are told the new
// position after operations that move it (see each operation); constructors, the Reset
// operations, Clone, growth relocation, the *WithoutNotify forms and size-measuring
// writes are silent.
//
// Reads past writePos throw BufferError with the fixed message texts and move nothing.
// Not thread-safe: buffers, and the shared temporary buffer, belong to the main thread.
#include <cstdint>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>

#include "serialize/buffer/BufferError.h"
#include "serialize/buffer/ByteArray.h"
#include "serialize/text/TextCodec.h"
#include "serialize/text/TextTypes.h"

namespace serialize {

class TMemoryBufferEx {
public:
    using PositionHandler = std::function<void(int32_t)>;
    static constexpr int32_t DefaultCapacity = 10240;

    TMemoryBufferEx();                          // capacity 10240
    explicit TMemoryBufferEx(int32_t initSize);  // -1 means defaultSize (1024)
    explicit TMemoryBufferEx(ByteArrayPtr bufferIn);  // adopts the array: readPos 0, writePos its length
    TMemoryBufferEx(ByteArrayPtr bufferIn, int32_t offset, int32_t dataSize);
    virtual ~TMemoryBufferEx() = default;
    TMemoryBufferEx(const TMemoryBufferEx&) = delete;
    TMemoryBufferEx& operator=(const TMemoryBufferEx&) = delete;

    // Setting a handler replaces the previous one.
    PositionHandler OnReadPosChange;
    PositionHandler OnWritePosChange;

    // --- properties
    const ByteArrayPtr& Buff() const { return buffer; }
    int32_t ReadPos() const { return readPos; }
    void ReadPos(int32_t value);  // checked against writePos, notifies
    int32_t WritePos() const { return writePos; }
    int32_t Size() const { return writePos - readPos; }
    int32_t Capacity() const { return capacity_; }
    int32_t Space() const { return capacity_ - writePos; }
    int32_t PreSpace() const { return readPos; }
    virtual bool IsOpen() const { return true; }

    // --- raw bytes
    // Copies readSize unread bytes into buf at outOffset (a null buf only skips them).
    virtual int32_t Read(const ByteArrayPtr& buf, int32_t outOffset, int32_t readSize);
    // Appends writeSize bytes of buf from srcOff (a null buf only advances writePos).
    virtual void Write(const ByteArrayPtr& buf, int32_t srcOff, int32_t writeSize);
    virtual void Write(const ByteArrayPtr& buf);
    // The lowest writeCount (0 to 4) bytes of val, low byte first.
    void WriteBytes(int32_t val, int32_t writeCount);
    void Fill(uint8_t bt, int32_t count);
    // Appends count bytes of source's array from index offset; safe when source shares
    // this buffer's array (even when it is this buffer).
    void WriteFrom(const TMemoryBufferEx& source, int32_t offset, int32_t count);

    // The raw memory copies under every typed operation; one notification each.
    void ReadUnsafeBuff(void* buf, int32_t destOff, int32_t readSize) {
        checkUnsafeRead(readSize);
        if (readSize > 0) std::memcpy(static_cast<uint8_t*>(buf) + destOff, bytes_ + readPos, size_t(readSize));
        readPos += readSize;
        if (OnReadPosChange) OnReadPosChange(readPos);
    }
    void WriteUnsafeBuff(const void* buf, int32_t srcOff, int32_t writeSize) {
        if (storeUnsafe(buf, srcOff, writeSize) && OnWritePosChange) OnWritePosChange(writePos);
    }
    void WriteUnsafeBuffWithoutNotify(const void* buf, int32_t srcOff, int32_t writeSize) {
        storeUnsafe(buf, srcOff, writeSize);
    }
    void WriteByteWithoutNotify(uint8_t val) { storeUnsafe(&val, 0, 1); }
    uint8_t ReadByteWithoutNotify();

    // --- typed values, little-endian
    void WriteSByte(int8_t val) { WriteUnsafeBuff(&val, 0, 1); }
    void WriteByte(uint8_t val) { WriteUnsafeBuff(&val, 0, 1); }
    void WriteShort(int16_t val) { WriteUnsafeBuff(&val, 0, 2); }
    void WriteUShort(uint16_t val) { WriteUnsafeBuff(&val, 0, 2); }
    void WriteInt(int32_t val) { WriteUnsafeBuff(&val, 0, 4); }
    void WriteUInt(uint32_t val) { WriteUnsafeBuff(&val, 0, 4); }
    void WriteInt64(int64_t val) { WriteUnsafeBuff(&val, 0, 8); }
    void WriteUInt64(uint64_t val) { WriteUnsafeBuff(&val, 0, 8); }
    void WriteFloat(float val) { WriteUnsafeBuff(&val, 0, 4); }
    void WriteDouble(double val) { WriteUnsafeBuff(&val, 0, 8); }

    // Arrays of typed values, the same bytes as writing or reading them one by one: one
    // reservation or bounds check, one copy and one notification for the whole run.
    template <typename T, size_t Extent>
    void WriteValues(std::span<T, Extent> values) {
        static_assert(std::is_arithmetic_v<T> && std::endian::native == std::endian::little);
        WriteUnsafeBuff(values.data(), 0, byteCount<T>(values.size()));
    }
    template <typename T, size_t Extent>
    void ReadValues(std::span<T, Extent> values) {
        static_assert(std::is_arithmetic_v<T> && !std::is_const_v<T> && std::endian::native == std::endian::little);
        ReadUnsafeBuff(values.data(), 0, byteCount<T>(values.size()));
    }

    int8_t ReadSByte();
    uint8_t ReadByte();
    int16_t ReadShort() { return readValue<int16_t>(); }
    uint16_t ReadUShort() { return readValue<uint16_t>(); }
    int32_t ReadInt() { return readValue<int32_t>(); }
    uint32_t ReadUInt() { return readValue<uint32_t>(); }
    int64_t ReadInt64() { return readValue<int64_t>(); }
    uint64_t ReadUInt64() { return readValue<uint64_t>(); }
    float ReadFloat() { return readValue<float>(); }
    double ReadDouble() { return readValue<double>(); }

    // --- texts. Prefixed forms: int16 byte count, then the bytes; a null text writes
    // nothing and returns 0; a text above 32767 encoded bytes is refused (BufferError)
    // before anything is written. Fixed-width forms write exactly the width, cut or
    // zero-padded; a null text writes the width of zeros. Each returns the bytes of text.
    int32_t WriteString(TextView val);
    int32_t WriteString(const CharArray& val);
    int32_t WriteStringUtf8(TextView val);
    int32_t WriteStringUtf8(const CharArray& val);
    int32_t WriteStringGBK(TextView val);
    int32_t WriteStringGBK(const CharArray& val);
    int32_t WriteString(TextView val, int32_t destStrLen);  // 2 x destStrLen bytes of UTF-16LE
    int32_t WriteString(const CharArray& val, int32_t destStrLen);
    int32_t WriteStringUtf8(TextView val, int32_t destByteLen);
    int32_t WriteStringUtf8(const CharArray& val, int32_t destByteLen);
    int32_t WriteStringGBK(TextView val, int32_t destByteLen);
    int32_t WriteStringGBK(const CharArray& val, int32_t destByteLen);

    // Prefixed reads (int16 n, n bytes); the readSize forms also return n. Fixed-width
    // reads are not trimmed: zero padding decodes as NUL characters.
    Text ReadString();
    Text ReadStringUtf8();
    Text ReadStringGBK();
    CharArray ReadChars();
    CharArray ReadCharsUtf8();
    CharArray ReadCharsGBK();
    Text ReadString(int16_t& readSize);
    Text ReadStringUtf8(int16_t& readSize);
    Text ReadStringGBK(int16_t& readSize);
    CharArray ReadChars(int16_t& readSize);
    CharArray ReadCharsUtf8(int16_t& readSize);
    CharArray ReadCharsGBK(int16_t& readSize);
    Text ReadString(int32_t destStrLen);  // 2 x destStrLen bytes
    CharArray ReadChars(int32_t destStrLen);
    Text ReadStringUtf8(int32_t readBytesCount);
    CharArray ReadCharsUtf8(int32_t readBytesCount);
    Text ReadStringGBK(int32_t readBytesCount);
    CharArray ReadCharsGBK(int32_t readBytesCount);

    // --- sub-buffers and copies
    // Both return the shared temporary buffer, valid until the next ReadToBuff or
    // ReadToBuffUntil on any buffer.
    std::shared_ptr<TMemoryBufferEx> ReadToBuff(int32_t readSize);
    // Reads up to and including untilByte; without it, consumes everything and throws.
    std::shared_ptr<TMemoryBufferEx> ReadToBuffUntil(uint8_t untilByte);
    ByteArrayPtr ToByteArray() const;                   // a new array of the unread bytes
    ByteArrayPtr ToByteArray(int32_t readCount) const;  // of readCount bytes from readPos
    ByteArrayPtr GetBuffer() const { return buffer; }
    // Makes this buffer an owned copy of rhs's unread bytes, from index 0.
    void Clone(const TMemoryBufferEx& rhs);

    // --- positions
    virtual void Reset();                           // both positions to 0
    virtual void Reset(const TMemoryBufferEx& rhs);  // share rhs's array and positions
    void Reset(ByteArrayPtr newRefBuffer, int32_t dataOffset, int32_t dataSize);
    // Makes room for needSize more bytes: compacts or grows (see the .cpp for the policy).
    void Reserve(int32_t size) {
        if (size < capacity_ - writePos) return;
        reserveSlow(size);
    }
    void MoveDataToBegin();
    // Bytes that growth and compaction have moved out at the front over this buffer's
    // life: an index taken earlier now lies that much lower (the difference of two
    // readings). Lets a holder of an index into the array follow the moves exactly.
    int64_t DroppedBytes() const { return droppedBytes_; }

    // --- size measuring: writes only count their bytes between these two calls.
    void GetSizeBegin();
    int32_t GetSizeEnd();

    virtual void Open() {}
    virtual void Close() {}
    virtual void Dispose(bool disposing) { (void)disposing; }

    static const TextCodec& encodingGBK();

protected:
    Text DoReadString(const TextCodec& strEncoder);
    Text DoReadString(const TextCodec& strEncoder, int16_t& readSize);
    Text DoReadString(const TextCodec& strEncoder, int32_t readSize);
    CharArray DoReadChars(const TextCodec& strEncoder);
    CharArray DoReadChars(const TextCodec& strEncoder, int16_t& readSize);
    CharArray DoReadChars(const TextCodec& strEncoder, int32_t readSize);

    // Raw access for the serializers: the unread bytes start at data() + readPos.
    uint8_t* data() { return bytes_; }
    const uint8_t* data() const { return bytes_; }
    // Adopts an array and positions without any check or notification.
    void adopt(ByteArrayPtr array, int32_t newReadPos, int32_t newWritePos);
    // Throws the Read message unless readSize (>= 0) unread bytes exist.
    void checkRead(int64_t readSize) const;
    // Advances readPos over bytes already checked, and notifies.
    void advanceRead(int32_t count) {
        readPos += count;
        if (OnReadPosChange) OnReadPosChange(readPos);
    }

    ByteArrayPtr buffer;
    int32_t writePos = 0;
    int32_t readPos = 0;
    int32_t defaultSize = 1024;
    int32_t memAlignSize = 1024;
    int32_t needSize = 0;
    bool isGettingSize = false;

private:
    template <typename T>
    T readValue() {
        T value;
        ReadUnsafeBuff(&value, 0, sizeof(T));
        return value;
    }
    void checkUnsafeRead(int32_t readSize) const {
        if (readSize < 0 || int64_t{readPos} + readSize > writePos) throwUnsafeRead(readSize);
    }
    [[noreturn]] void throwUnsafeRead(int32_t readSize) const;
    template <typename T>
    static int32_t byteCount(size_t count) {
        if (count > size_t{INT32_MAX} / sizeof(T)) throwTooLarge();
        return static_cast<int32_t>(count * sizeof(T));
    }
    [[noreturn]] static void throwTooLarge();
    // Reserves and stores (or counts, when measuring); true when writePos moved.
    bool storeUnsafe(const void* buf, int32_t srcOff, int32_t writeSize) {
        if (writeSize < 0) throwNegativeWrite();
        Reserve(writeSize);
        if (isGettingSize) {
            needSize += writeSize;
            return false;
        }
        if (writeSize > 0) {
            std::memcpy(bytes_ + writePos, static_cast<const uint8_t*>(buf) + srcOff, size_t(writeSize));
        }
        writePos += writeSize;
        return true;
    }
    [[noreturn]] static void throwNegativeWrite();
    void reserveSlow(int32_t size);
    void grow(int32_t size);
    void setArray(ByteArrayPtr array);
    int32_t writePrefixed(const TextCodec& codec, std::u16string_view text);
    int32_t writeFixed(const TextCodec& codec, TextView text, int32_t width);
    static const std::shared_ptr<TMemoryBufferEx>& TempBuffer();

    uint8_t* bytes_ = nullptr;  // buffer->data(), cached for the hot paths
    int32_t capacity_ = 0;
    int64_t droppedBytes_ = 0;
};

}  // namespace serialize
