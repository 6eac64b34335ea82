#pragma once
// The two-way serializer interfaces. A record implements Serialize(ar) once; handed a
// writer it stores its fields, handed a reader (called in the same order) it loads them.
// Every Handle takes its value by reference: writers read it, readers replace it.
//
// Arrays (of the eight number types and of records) are generic: an int16 element count
// through HandleArrayCount, then each element through its own Handle. A reader builds a
// new array and assigns it only once every element has been read.
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "serialize/buffer/BufferError.h"
#include "serialize/buffer/TBinaryData.h"
#include "serialize/stream/BaseVariant.h"

namespace serialize {

class INetSerializerBase;
class INetStreamSerializerBase;
class NetStream;

class INetSerializable {
public:
    virtual ~INetSerializable() = default;
    virtual void Serialize(INetSerializerBase& ar) = 0;
};

template <typename T>
concept NetRecord = std::derived_from<T, INetSerializable> && std::default_initializable<T>;

template <typename T>
struct IsRecordPointer : std::false_type {};
template <NetRecord T>
struct IsRecordPointer<std::shared_ptr<T>> : std::true_type {};

template <typename E>
concept NetArrayElement = std::same_as<E, int16_t> || std::same_as<E, uint16_t> || std::same_as<E, int32_t> ||
                          std::same_as<E, uint32_t> || std::same_as<E, int64_t> || std::same_as<E, uint64_t> ||
                          std::same_as<E, float> || std::same_as<E, double> || IsRecordPointer<E>::value;

class INetSerializerBase {
public:
    virtual ~INetSerializerBase() = default;

    virtual void Handle(int8_t& val) = 0;    // sbyte
    virtual void Handle(uint8_t& val) = 0;   // byte
    virtual void Handle(int16_t& val) = 0;   // short
    virtual void Handle(uint16_t& val) = 0;  // ushort
    virtual void Handle(int32_t& val) = 0;   // int
    virtual void Handle(uint32_t& val) = 0;  // uint
    virtual void Handle(int64_t& val) = 0;   // long
    virtual void Handle(uint64_t& val) = 0;  // ulong
    virtual void Handle(float& val) = 0;
    virtual void Handle(double& val) = 0;
    virtual void Handle(bool& val) = 0;
    virtual void Handle(Text& val) = 0;
    virtual void Handle(CharArray& val) = 0;
    virtual void Handle(ByteArrayPtr& val) = 0;
    virtual void Handle(std::shared_ptr<TBinaryData>& val) = 0;
    virtual void Handle(std::shared_ptr<TBinaryData>& val, int32_t valCount) = 0;
    virtual void Handle(std::shared_ptr<NetStream>& val) = 0;
    virtual void Handle(Text& val, int16_t strLen) = 0;
    virtual void Handle(CharArray& val, int16_t strLen) = 0;
    virtual void Handle(ByteArrayPtr& val, int32_t valCount) = 0;

    // A record: a reader given none makes a default one.
    template <NetRecord T>
    void Handle(std::shared_ptr<T>& val) {
        if (val) {
            val->Serialize(*this);
            return;
        }
        if (!IsReader()) throw TypeError("Handle: no record to write");
        auto made = std::make_shared<T>();
        made->Serialize(*this);
        val = std::move(made);
    }

    // int16 element count, then the elements.
    template <NetArrayElement E>
    void Handle(std::vector<E>& val) {
        int32_t count = val.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(val.size());
        HandleArrayCount(count);
        handleElements(val, count, false);
    }

    // Exactly valCount elements, no count; a reader reuses the array when its length matches.
    template <NetArrayElement E>
    void Handle(std::vector<E>& val, int16_t valCount) {
        handleElements(val, valCount, true);
    }

    virtual void Skip(int32_t byteCount) = 0;
    virtual std::shared_ptr<INetStreamSerializerBase> GetStream() = 0;
    virtual bool IsEmpty() const = 0;

    // Direction, for the generic array and record forms.
    virtual bool IsReader() const = 0;
    // A writer checks count (0 to 32767) and stores it as int16; a reader loads it.
    virtual void HandleArrayCount(int32_t& count) = 0;

private:
    template <typename E>
    void handleElements(std::vector<E>& val, int32_t count, bool reuseMatching) {
        if (count < 0) throw BufferError("Handle: valCount less than 0");
        if (!IsReader()) {
            if (val.size() < static_cast<size_t>(count)) throw BufferError("Handle: array shorter than valCount");
            for (int32_t i = 0; i < count; ++i) {
                E element = val[static_cast<size_t>(i)];
                Handle(element);
            }
            return;
        }
        std::vector<E> read;
        if (reuseMatching && val.size() == static_cast<size_t>(count)) {
            read = val;  // same records, refilled in place
        } else {
            read.resize(static_cast<size_t>(count));
        }
        for (E& element : read) Handle(element);
        val = std::move(read);
    }
};

class INetStreamSerializerBase : public INetSerializerBase {
public:
    using INetSerializerBase::Handle;

    virtual void HandleRpcOP(uint32_t& opType) = 0;
    virtual void Handle(BaseVariant& val) = 0;
    virtual void SkipVariant() = 0;
};

}  // namespace serialize
