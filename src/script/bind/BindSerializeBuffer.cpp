// TMemoryBufferEx and TBinaryData.
#include <utility>

#include "script/bind/BindSerialize.h"
#include "script/bind/BindSerializeValues.h"
#include "serialize/buffer/TBinaryData.h"

namespace script::serialize_bind {
namespace {

using serialize::TBinaryData;
using B = serialize::TMemoryBufferEx;
using BufferClass = bridge::ClassBinder<B, void>;

// A script's position handler. Kept as its own type so the property can hand it back.
struct ScriptPositionHandler {
    bridge::LuaFunction function;
    // A result returned by the script function is dropped; the position is passed as its single
    // argument.
    void operator()(int32_t position) const { function.call(position); }
};

// std::function::target matches the exact stored type, so it gives null both for an empty handler
// and for one set by host code. Scripts then get a default-constructed LuaFunction and never see a
// host callable as if it were theirs.
bridge::LuaFunction scriptHandlerOf(const B::PositionHandler& handler) {
    if (const auto* script = handler.target<ScriptPositionHandler>()) return script->function;
    return {};
}

// Nil clears the property. It has to become an empty std::function, because a
// ScriptPositionHandler wrapped around nil would still test as set and then try to call nil.
B::PositionHandler handlerFrom(bridge::LuaFunction function) {
    if (function.isNil()) return {};
    return ScriptPositionHandler{std::move(function)};
}

// Fetches the receiver for the functions here that take the raw lua_State (read and readPrefixed);
// the typed lambdas are handed their B& by the binder. invalidArguments does not return, so the
// dereference is reached with a non-null buffer.
B& self(lua_State* L, const char* method) {
    B* buffer = bridge::toObject<B>(L, 1);
    if (!buffer) invalidArguments(method);
    return *buffer;
}

// Read(readSize) -> bytes; Read(nil, outOffset, readSize) skips -> readSize;
// Read(bytes, outOffset, readSize) -> readSize, a copy of bytes with the read ones at outOffset.
int read(lua_State* L) {
    constexpr const char* name = "TMemoryBufferEx.Read";
    // The count includes the buffer itself at index 1, so Read(n) arrives as 2 and the
    // three-argument forms as 4.
    const int count = lua_gettop(L);
    B& buffer = self(L, name);
    // lua_type is compared instead of using lua_isnumber, which also accepts numeric strings.
    // Read("12") therefore does not count as a size; it falls through to the checks below and is
    // refused.
    if (count == 2 && lua_type(L, 2) == LUA_TNUMBER) {
        const int32_t readSize = toExact<int32_t>(L, 2);
        // A size outside 0..Size() reaches the buffer before an array of that length is requested,
        // so a negative or huge number from a script does not turn into an allocation.
        if (readSize < 0 || readSize > buffer.Size()) buffer.Read(nullptr, 0, readSize);  // raises the buffer's error
        const auto bytes = serialize::MakeByteArray(readSize);
        buffer.Read(bytes, 0, readSize);
        bridge::push(L, Bytes::of(bytes));
        return 1;
    }
    // Nil has to be passed explicitly to skip: Read(nil, 0, 8) has a count of 4 and qualifies,
    // while Read(0, 8) has 3 and is refused.
    const bool destination = count == 4 && (lua_isnil(L, 2) || lua_type(L, 2) == LUA_TSTRING);
    if (!destination || lua_type(L, 3) != LUA_TNUMBER || lua_type(L, 4) != LUA_TNUMBER) invalidArguments(name);
    const Bytes target = bridge::Stack<Bytes>::get(L, 2);
    const int32_t outOffset = toExact<int32_t>(L, 3);
    const int32_t readSize = toExact<int32_t>(L, 4);
    // Held in a local because the same array is filled by Read and then pushed back. For a nil
    // target it is null, which selects the skip. Example: Read("abcdef", 2, 3) gives a 6-byte
    // array, bytes 2 to 4 are overwritten, and the script receives 3 and then "ab", the three read
    // bytes and "f".
    const auto array = target.array();
    // The count is pushed before the bytes, so it is the first result in both forms and a caller
    // that ignores the second one still gets it.
    lua_pushnumber(L, buffer.Read(array, outOffset, readSize));
    if (!array) return 1;
    // Lua strings are immutable, so the bytes read cannot appear in the argument and must travel
    // back as a second result.
    bridge::push(L, Bytes::of(array));
    return 2;
}

// The prefixed text reads: the value and the prefix's byte count.
template <class Read>
int readPrefixed(lua_State* L, const char* name, Read readWith) {
    // Just the buffer may be on the stack. An explicit nil also counts as an argument, so
    // ReadString(nil) is refused here.
    if (lua_gettop(L) != 1) invalidArguments(name);
    B& buffer = self(L, name);
    int16_t size = 0;
    // This call must come before the pushes: it fills in size through the reference as well as
    // returning the value.
    auto value = readWith(buffer, size);
    // The branch is chosen at compile time from what readWith returns: Text becomes a Lua string,
    // anything else goes out as an array of code units.
    if constexpr (std::is_same_v<decltype(value), serialize::Text>) pushText(L, value);
    else pushCodeUnits(L, value);
    lua_pushnumber(L, size);
    return 2;
}

// A property given one lambda has a getter and no setter. Scripts can thus assign ReadPos and the
// two handlers, while WritePos, Size and the rest can be read but not assigned.
void bindProperties(BufferClass& c) {
    c.property("Buff", [](B& b) { return Bytes::of(b.Buff()); })
        .property("ReadPos", [](B& b) { return b.ReadPos(); }, [](B& b, Exact<int32_t> v) { b.ReadPos(v.value); })
        .property("WritePos", [](B& b) { return b.WritePos(); })
        .property("Size", [](B& b) { return b.Size(); })
        .property("Capacity", [](B& b) { return b.Capacity(); })
        .property("Space", [](B& b) { return b.Space(); })
        .property("PreSpace", [](B& b) { return b.PreSpace(); })
        .property("IsOpen", [](B& b) { return b.IsOpen(); })
        .property("OnReadPosChange", [](B& b) { return scriptHandlerOf(b.OnReadPosChange); },
                  [](B& b, bridge::LuaFunction f) { b.OnReadPosChange = handlerFrom(std::move(f)); })
        .property("OnWritePosChange", [](B& b) { return scriptHandlerOf(b.OnWritePosChange); },
                  [](B& b, bridge::LuaFunction f) { b.OnWritePosChange = handlerFrom(std::move(f)); });
}

// Offsets, sizes and counts are taken as Exact, the values to be stored as Bits; keep that split
// when adding a method. Read is bound as a raw function with a handwritten signature because its
// number of results depends on its arguments.
void bindRawBytes(BufferClass& c) {
    c.method("Read", "(target: string|integer|nil, outOffset: integer?, readSize: integer?): integer|string, string?", read)
        .method("Write",
                "bytes, offset, size",
                [](B& b, Bytes buf, Exact<int32_t> srcOff, Exact<int32_t> size) { b.Write(buf.array(), srcOff.value, size.value); },
                "bytes", [](B& b, Bytes buf) { b.Write(buf.array()); })
        .method("WriteBytes", "value, count",
                [](B& b, Bits<int32_t> v, Exact<int32_t> count) { b.WriteBytes(v.value, count.value); })
        .method("Fill", "value, count", [](B& b, Bits<uint8_t> v, Exact<int32_t> count) { b.Fill(v.value, count.value); })
        .method("WriteByteWithoutNotify", "value", [](B& b, Bits<uint8_t> v) { b.WriteByteWithoutNotify(v.value); })
        .method("ReadByteWithoutNotify", [](B& b) { return Bits<uint8_t>{b.ReadByteWithoutNotify()}; });
}

// The integer width is fixed by the method name, and each Write has a Read using the same Bits
// type. Floats cross as double, Lua's number type: writing narrows through narrowFloat, while
// reading widens without loss.
void bindTypedValues(BufferClass& c) {
    c.method("WriteSByte", "value", [](B& b, Bits<int8_t> v) { b.WriteSByte(v.value); })
        .method("WriteByte", "value", [](B& b, Bits<uint8_t> v) { b.WriteByte(v.value); })
        .method("WriteShort", "value", [](B& b, Bits<int16_t> v) { b.WriteShort(v.value); })
        .method("WriteUShort", "value", [](B& b, Bits<uint16_t> v) { b.WriteUShort(v.value); })
        .method("WriteInt", "value", [](B& b, Bits<int32_t> v) { b.WriteInt(v.value); })
        .method("WriteUInt", "value", [](B& b, Bits<uint32_t> v) { b.WriteUInt(v.value); })
        .method("WriteInt64", "value", [](B& b, Bits<int64_t> v) { b.WriteInt64(v.value); })
        .method("WriteUInt64", "value", [](B& b, Bits<uint64_t> v) { b.WriteUInt64(v.value); })
        .method("WriteFloat", "value", [](B& b, double v) { b.WriteFloat(narrowFloat(v)); })
        .method("WriteDouble", "value", [](B& b, double v) { b.WriteDouble(v); })
        .method("ReadSByte", [](B& b) { return Bits<int8_t>{b.ReadSByte()}; })
        .method("ReadByte", [](B& b) { return Bits<uint8_t>{b.ReadByte()}; })
        .method("ReadShort", [](B& b) { return Bits<int16_t>{b.ReadShort()}; })
        .method("ReadUShort", [](B& b) { return Bits<uint16_t>{b.ReadUShort()}; })
        .method("ReadInt", [](B& b) { return Bits<int32_t>{b.ReadInt()}; })
        .method("ReadUInt", [](B& b) { return Bits<uint32_t>{b.ReadUInt()}; })
        .method("ReadInt64", [](B& b) { return Bits<int64_t>{b.ReadInt64()}; })
        .method("ReadUInt64", [](B& b) { return Bits<uint64_t>{b.ReadUInt64()}; })
        .method("ReadFloat", [](B& b) { return static_cast<double>(b.ReadFloat()); })
        .method("ReadDouble", [](B& b) { return b.ReadDouble(); });
}

enum class Encoding { Utf16, Utf8, Gbk };

// Value is either a text view or an array of code units; overload resolution on the buffer picks
// the matching writer, so one switch serves both.
template <class Value>
int32_t writePrefixedText(B& b, Encoding e, const Value& v) {
    switch (e) {
        case Encoding::Utf16: return b.WriteString(v);
        case Encoding::Utf8: return b.WriteStringUtf8(v);
        // Stands for Gbk, and as the default label it makes every path return. A new Encoding
        // value would silently land here, so give it its own case.
        default: return b.WriteStringGBK(v);
    }
}

// Same choice as writePrefixedText, with the width passed along to select the fixed-width
// overloads.
template <class Value>
int32_t writeFixedText(B& b, Encoding e, const Value& v, int32_t width) {
    switch (e) {
        case Encoding::Utf16: return b.WriteString(v, width);
        case Encoding::Utf8: return b.WriteStringUtf8(v, width);
        default: return b.WriteStringGBK(v, width);
    }
}

// A nil text is the null text: nothing for the prefixed forms, zeros for the fixed ones.
void bindTextWrites(BufferClass& c, const std::string& name, Encoding e) {
    // The lambdas capture e by value because the binder keeps them after this function has
    // returned; a reference would dangle. Example: WriteStringGBK("ab", 8) takes the "text, width"
    // form and ends in b.WriteStringGBK(view, 8).
    c.method(name, "text", [e](B& b, TextArg t) { return writePrefixedText(b, e, t.view()); },
             "codeUnits", [e](B& b, CodeUnits u) { return writePrefixedText(b, e, u.units); },
             "text, width", [e](B& b, TextArg t, Exact<int32_t> width) { return writeFixedText(b, e, t.view(), width.value); },
             "codeUnits, width",
             [e](B& b, CodeUnits u, Exact<int32_t> width) { return writeFixedText(b, e, u.units, width.value); });
}

void bindTexts(BufferClass& c) {
    bindTextWrites(c, "WriteString", Encoding::Utf16);
    bindTextWrites(c, "WriteStringUtf8", Encoding::Utf8);
    bindTextWrites(c, "WriteStringGBK", Encoding::Gbk);
    // Fixed widths first; without an argument the prefixed form, returning the text and
    // the prefix (the `out readSize` of the host form).
    c.method("ReadString", "length", [](B& b, Exact<int32_t> n) { return TextResult{b.ReadString(n.value)}; },
             "(): string, integer", [](lua_State* L) {
                 // n must remain an int16_t lvalue: that picks the overload that reports the
                 // prefix, whereas an int32_t picks the fixed-length read. The raw form is used
                 // because two results are returned.
                 return readPrefixed(L, "TMemoryBufferEx.ReadString", [](B& b, int16_t& n) { return b.ReadString(n); });
             })
        .method("ReadStringUtf8", "length", [](B& b, Exact<int32_t> n) { return TextResult{b.ReadStringUtf8(n.value)}; },
                "(): string, integer", [](lua_State* L) {
                    return readPrefixed(L, "TMemoryBufferEx.ReadStringUtf8",
                                        [](B& b, int16_t& n) { return b.ReadStringUtf8(n); });
                })
        .method("ReadStringGBK", "length", [](B& b, Exact<int32_t> n) { return TextResult{b.ReadStringGBK(n.value)}; },
                "(): string, integer", [](lua_State* L) {
                    return readPrefixed(L, "TMemoryBufferEx.ReadStringGBK",
                                        [](B& b, int16_t& n) { return b.ReadStringGBK(n); });
                })
        .method("ReadChars", "length", [](B& b, Exact<int32_t> n) { return CodeUnits{b.ReadChars(n.value)}; },
                "(): integer[], integer", [](lua_State* L) {
                    // The value is not a Text, so readPrefixed takes its code unit branch and the
                    // script gets an integer array followed by the prefix.
                    return readPrefixed(L, "TMemoryBufferEx.ReadChars", [](B& b, int16_t& n) { return b.ReadChars(n); });
                })
        .method("ReadCharsUtf8", "length", [](B& b, Exact<int32_t> n) { return CodeUnits{b.ReadCharsUtf8(n.value)}; },
                "(): integer[], integer", [](lua_State* L) {
                    return readPrefixed(L, "TMemoryBufferEx.ReadCharsUtf8",
                                        [](B& b, int16_t& n) { return b.ReadCharsUtf8(n); });
                })
        .method("ReadCharsGBK", "length", [](B& b, Exact<int32_t> n) { return CodeUnits{b.ReadCharsGBK(n.value)}; },
                "(): integer[], integer", [](lua_State* L) {
                    return readPrefixed(L, "TMemoryBufferEx.ReadCharsGBK",
                                        [](B& b, int16_t& n) { return b.ReadCharsGBK(n); });
                });
}

// Forms sharing a name, such as the three of Reset, are told apart by their arguments. The other
// buffer is taken by reference, so nil is not a way to ask for the plain Reset.
void bindCopiesAndPositions(BufferClass& c) {
    c.method("ReadToBuff", "length", [](B& b, Exact<int32_t> n) { return AnyBuffer{b.ReadToBuff(n.value)}; })
        .method("ReadToBuffUntil", "terminator",
                [](B& b, Bits<uint8_t> until) { return AnyBuffer{b.ReadToBuffUntil(until.value)}; })
        .method("ToByteArray", [](B& b) { return Bytes::of(b.ToByteArray()); },
                "length", [](B& b, Exact<int32_t> n) { return Bytes::of(b.ToByteArray(n.value)); })
        .method("GetBuffer", [](B& b) { return Bytes::of(b.GetBuffer()); })
        .method("Clone", "other", [](B& b, B& rhs) { b.Clone(rhs); })
        .method("Reset", [](B& b) { b.Reset(); }, "other", [](B& b, B& rhs) { b.Reset(rhs); },
                "array, offset, size", [](B& b, Bytes array, Exact<int32_t> offset, Exact<int32_t> size) {
                    b.Reset(array.array(), offset.value, size.value);
                })
        .method("Reserve", "length", [](B& b, Exact<int32_t> n) { b.Reserve(n.value); })
        .method("MoveDataToBegin", [](B& b) { b.MoveDataToBegin(); })
        .method("GetSizeBegin", [](B& b) { b.GetSizeBegin(); })
        .method("GetSizeEnd", [](B& b) { return b.GetSizeEnd(); })
        .method("Open", [](B& b) { b.Open(); })
        .method("Close", [](B& b) { b.Close(); })
        .method("Dispose", "disposing", [](B& b, bool disposing) { b.Dispose(disposing); });
}

}  // namespace

// The base class is bound first because TBinaryData names it as its parent below. The helpers add
// to the same binder, and objects are created with make_shared so that Lua and host code can share
// ownership.
void bindBuffers(bridge::ModuleBinder& root) {
    auto buffer = root.klass<B>("TMemoryBufferEx");
    // A Lua string is copied into the new buffer's array (Lua strings cannot be shared).
    buffer.constructors([] { return std::make_shared<B>(); },
                        "initSize", [](Exact<int32_t> initSize) { return std::make_shared<B>(initSize.value); },
                        "bytes", [](Bytes bytes) { return std::make_shared<B>(bytes.array()); },
                        "bytes, offset, size", [](Bytes bytes, Exact<int32_t> offset, Exact<int32_t> size) {
                            return std::make_shared<B>(bytes.array(), offset.value, size.value);
                        });
    bindProperties(buffer);
    bindRawBytes(buffer);
    bindTypedValues(buffer);
    bindTexts(buffer);
    bindCopiesAndPositions(buffer);

    // Naming B as the base lets scripts use the methods bound above on a TBinaryData, so just its
    // own additions are listed. Constructors are given separately: this class takes nothing or a
    // size, not bytes.
    root.klass<TBinaryData, B>("TBinaryData")
        .constructors([] { return std::make_shared<TBinaryData>(); },
                      "initSize", [](Exact<int32_t> initSize) { return std::make_shared<TBinaryData>(initSize.value); })
        .staticMethod("SizeAlign4B", "size", [](Exact<int32_t> size) { return TBinaryData::SizeAlign4B(size.value); })
        .method("IsEmpty", [](TBinaryData& b) { return b.IsEmpty(); });
}

}  // namespace script::serialize_bind
