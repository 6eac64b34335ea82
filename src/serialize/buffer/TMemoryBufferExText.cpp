// Text reads and writes of TMemoryBufferEx in UTF-16LE, UTF-8 and GBK.
#include <string>

#include "serialize/buffer/TMemoryBufferEx.h"
#include "serialize/text/Codecs.h"
#include "serialize/text/EncodedText.h"

namespace serialize {
namespace {

constexpr int32_t maxPrefixedBytes = 32767;  // the int16 length prefix

// Borrows the characters, so the view must not outlive the CharArray.
std::u16string_view viewOf(const CharArray& chars) { return {chars.data(), chars.size()}; }

CharArray toChars(const Text& text) { return CharArray(text.begin(), text.end()); }

}  // namespace

// Encodes the whole text first, because the prefix needs the byte count. "AB" in UTF-16LE becomes
// 04 00 41 00 42 00 and returns 4, leaving out the prefix. The prefix and the text are separate
// writes, so a handler hears of the prefix before the text is there.
int32_t TMemoryBufferEx::writePrefixed(const TextCodec& codec, std::u16string_view text) {
    EncodedText encoded(codec, text);
    const int32_t count = encoded.size();
    // A larger count cannot be told by the prefix: the reader would lose the framing.
    if (count > maxPrefixedBytes) throw BufferError("Buffer Error: WriteString: text longer than 32767 bytes");
    WriteShort(static_cast<int16_t>(count));
    WriteUnsafeBuff(encoded.bytes().data(), 0, count);
    return count;
}

// Writes the same number of bytes whatever the text, so the fields behind it keep their place.
// "abc" in UTF-8 with width 5 becomes 61 62 63 00 00. The return value is the width, not the
// length of the text before padding.
int32_t TMemoryBufferEx::writeFixed(const TextCodec& codec, TextView text, int32_t width) {
    if (width < 0) throw BufferError("Buffer Error: WriteString: width less than 0");
    if (!text) {
        Fill(0, width);
        return width;
    }
    EncodedText encoded(codec, *text);
    encoded.bytes().resize(size_t(width), '\0');  // cut (possibly inside a character) or pad
    WriteUnsafeBuff(encoded.bytes().data(), 0, width);
    return width;
}

// Null leaves no trace in the buffer, not even a prefix, so a reader expecting a text here would
// take the following bytes for one.
int32_t TMemoryBufferEx::WriteString(TextView val) { return val ? writePrefixed(codecs::Utf16Le(), *val) : 0; }
// A CharArray has no null form: an empty one still writes a prefix of 0.
int32_t TMemoryBufferEx::WriteString(const CharArray& val) { return writePrefixed(codecs::Utf16Le(), viewOf(val)); }
int32_t TMemoryBufferEx::WriteStringUtf8(TextView val) { return val ? writePrefixed(codecs::Utf8(), *val) : 0; }
int32_t TMemoryBufferEx::WriteStringUtf8(const CharArray& val) { return writePrefixed(codecs::Utf8(), viewOf(val)); }
int32_t TMemoryBufferEx::WriteStringGBK(TextView val) { return val ? writePrefixed(codecs::Gbk(), *val) : 0; }
int32_t TMemoryBufferEx::WriteStringGBK(const CharArray& val) { return writePrefixed(codecs::Gbk(), viewOf(val)); }

int32_t TMemoryBufferEx::WriteString(TextView val, int32_t destStrLen) {
    // The byte width is formed in 16 bits; widths it cannot hold are refused.
    if (destStrLen < 0 || destStrLen > maxPrefixedBytes / 2) {
        throw BufferError("Buffer Error: WriteString: destStrLen outside 0 to 16383");
    }
    return writeFixed(codecs::Utf16Le(), val, destStrLen * 2);
}
int32_t TMemoryBufferEx::WriteString(const CharArray& val, int32_t destStrLen) {
    // Goes through the TextView form so that its range check applies here too.
    return WriteString(TextView(viewOf(val)), destStrLen);
}
// The width is in bytes and may exceed 32767, since no prefix has to hold it.
int32_t TMemoryBufferEx::WriteStringUtf8(TextView val, int32_t destByteLen) {
    return writeFixed(codecs::Utf8(), val, destByteLen);
}
int32_t TMemoryBufferEx::WriteStringUtf8(const CharArray& val, int32_t destByteLen) {
    return writeFixed(codecs::Utf8(), viewOf(val), destByteLen);
}
int32_t TMemoryBufferEx::WriteStringGBK(TextView val, int32_t destByteLen) {
    return writeFixed(codecs::Gbk(), val, destByteLen);
}
int32_t TMemoryBufferEx::WriteStringGBK(const CharArray& val, int32_t destByteLen) {
    return writeFixed(codecs::Gbk(), viewOf(val), destByteLen);
}

// The bytes are decoded where they lie; the temporary buffer is left alone, so that a
// buffer returned by ReadToBuff survives text reads.
Text TMemoryBufferEx::DoReadString(const TextCodec& strEncoder, int32_t readSize) {
    checkRead(readSize);
    Text text;
    // Decoding comes before advanceRead, whose handler might move or overwrite the bytes.
    strEncoder.Decode(bytes_ + readPos, size_t(readSize), text);
    advanceRead(readSize);
    return text;
}

// The prefix is consumed before the length is checked, so when the text is refused readPos stands
// behind the prefix and readSize is already set. Prefix bytes FF FF read as -1, which checkRead
// rejects.
Text TMemoryBufferEx::DoReadString(const TextCodec& strEncoder, int16_t& readSize) {
    readSize = ReadShort();
    // The conversion selects the int32_t overload. Passing readSize itself would bind to int16_t&
    // and call this method again without end.
    return DoReadString(strEncoder, int32_t{readSize});
}

Text TMemoryBufferEx::DoReadString(const TextCodec& strEncoder) {
    const int16_t readSize = ReadShort();
    return DoReadString(strEncoder, int32_t{readSize});
}

// The DoReadChars forms decode through DoReadString and copy the result, so bounds and
// notifications are the same for both result types.
CharArray TMemoryBufferEx::DoReadChars(const TextCodec& strEncoder) { return toChars(DoReadString(strEncoder)); }
CharArray TMemoryBufferEx::DoReadChars(const TextCodec& strEncoder, int16_t& readSize) {
    return toChars(DoReadString(strEncoder, readSize));
}
CharArray TMemoryBufferEx::DoReadChars(const TextCodec& strEncoder, int32_t readSize) {
    return toChars(DoReadString(strEncoder, readSize));
}

Text TMemoryBufferEx::ReadString() { return DoReadString(codecs::Utf16Le()); }
Text TMemoryBufferEx::ReadStringUtf8() { return DoReadString(codecs::Utf8()); }
Text TMemoryBufferEx::ReadStringGBK() { return DoReadString(codecs::Gbk()); }
CharArray TMemoryBufferEx::ReadChars() { return DoReadChars(codecs::Utf16Le()); }
CharArray TMemoryBufferEx::ReadCharsUtf8() { return DoReadChars(codecs::Utf8()); }
CharArray TMemoryBufferEx::ReadCharsGBK() { return DoReadChars(codecs::Gbk()); }

// The argument's type picks the format: an int16_t variable is an output for the prefix found in
// the data, while an int32_t value is a fixed width and reads no prefix.
Text TMemoryBufferEx::ReadString(int16_t& readSize) { return DoReadString(codecs::Utf16Le(), readSize); }
Text TMemoryBufferEx::ReadStringUtf8(int16_t& readSize) { return DoReadString(codecs::Utf8(), readSize); }
Text TMemoryBufferEx::ReadStringGBK(int16_t& readSize) { return DoReadString(codecs::Gbk(), readSize); }
CharArray TMemoryBufferEx::ReadChars(int16_t& readSize) { return DoReadChars(codecs::Utf16Le(), readSize); }
CharArray TMemoryBufferEx::ReadCharsUtf8(int16_t& readSize) { return DoReadChars(codecs::Utf8(), readSize); }
CharArray TMemoryBufferEx::ReadCharsGBK(int16_t& readSize) { return DoReadChars(codecs::Gbk(), readSize); }

Text TMemoryBufferEx::ReadString(int32_t destStrLen) {
    // For 1100000000 characters the 64-bit product 2200000000 is beyond any writePos and is
    // refused; a negative count is refused as well.
    checkRead(int64_t{destStrLen} * 2);  // before the doubling can overflow
    return DoReadString(codecs::Utf16Le(), destStrLen * 2);
}
// Calls ReadString rather than DoReadChars to keep its check ahead of the doubling.
CharArray TMemoryBufferEx::ReadChars(int32_t destStrLen) { return toChars(ReadString(destStrLen)); }
Text TMemoryBufferEx::ReadStringUtf8(int32_t readBytesCount) { return DoReadString(codecs::Utf8(), readBytesCount); }
CharArray TMemoryBufferEx::ReadCharsUtf8(int32_t readBytesCount) { return DoReadChars(codecs::Utf8(), readBytesCount); }
// The count is in bytes, and GBK uses one or two per character, so the text can be shorter than
// readBytesCount.
Text TMemoryBufferEx::ReadStringGBK(int32_t readBytesCount) { return DoReadString(codecs::Gbk(), readBytesCount); }
CharArray TMemoryBufferEx::ReadCharsGBK(int32_t readBytesCount) { return DoReadChars(codecs::Gbk(), readBytesCount); }

}  // namespace serialize
