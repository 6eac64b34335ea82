// NetStream, NetStreamIn, NetStreamOut and the NetVariant codes.
#include "script/bind/BindSerialize.h"
#include "script/bind/BindSerializeValues.h"
#include "serialize/stream/NetStreamIn.h"
#include "serialize/stream/NetStreamOut.h"
#include "serialize/stream/NetVariant.h"

namespace script::serialize_bind {
namespace {

using namespace serialize;

// The strings are the names scripts use, so changing one breaks the scripts that read it. Each
// repeats its enumerator except the last: NULL is a macro in C++, so the enumerator is NULL_ while
// Lua sees NULL.
void bindNetVariant(bridge::ModuleBinder& root) {
    root.enumeration<NetVariant>("NetVariant")
        .value("VT_EMPTY", VT_EMPTY)
        .value("VT_NULL", VT_NULL)
        .value("VT_RPC_OP_LITE", VT_RPC_OP_LITE)
        .value("VT_WORD", VT_WORD)
        .value("VT_SHORTINTEGER", VT_SHORTINTEGER)
        .value("VT_U32_24", VT_U32_24)
        .value("VT_I32_24", VT_I32_24)
        .value("VT_U64_24", VT_U64_24)
        .value("VT_I64_24", VT_I64_24)
        .value("VT_DWORD", VT_DWORD)
        .value("VT_INTEGER", VT_INTEGER)
        .value("VT_FLOAT", VT_FLOAT)
        .value("VT_U64_56", VT_U64_56)
        .value("VT_I64_56", VT_I64_56)
        .value("VT_RPC_OP", VT_RPC_OP)
        .value("VT_QWORD", VT_QWORD)
        .value("VT_LARGINTEGER", VT_LARGINTEGER)
        .value("VT_DOUBLE", VT_DOUBLE)
        .value("VT_DATE64", VT_DATE64)
        .value("VT_POINTER", VT_POINTER)
        .value("VT_STRING", VT_STRING)
        .value("VT_BSTRING", VT_BSTRING)
        .value("VT_UTF8", VT_UTF8)
        .value("INT8", INT8)
        .value("UINT8", UINT8)
        .value("INT16", INT16)
        .value("UINT16", UINT16)
        .value("INT32", INT32)
        .value("UINT32", UINT32)
        .value("INT64", INT64)
        .value("UINT64", UINT64)
        .value("FLOAT", FLOAT)
        .value("DOUBLE", DOUBLE)
        .value("STRING", STRING)
        .value("RPCOP", RPCOP)
        .value("NULL", NULL_);
}

// Values to be stored arrive as Bits, which accepts both the signed and the unsigned range of the
// width. Sizes, counts and the text type arrive as Exact, which refuses whatever the C++ type
// cannot hold, so a wrong count never turns into another valid one.
void bindWriter(bridge::ModuleBinder& root) {
    using W = NetStreamIn;
    root.klass<W, NetStream>("NetStreamIn")
        .constructor<>()
        .property("StreamSize", [](W& w) { return w.StreamSize; }, [](W& w, Exact<int32_t> v) { w.StreamSize = v.value; })
        .property("StreamMaxSize", [](W& w) { return w.StreamMaxSize; },
                  [](W& w, Exact<int32_t> v) { w.StreamMaxSize = v.value; })
        .method("Handle", handleSignature, [](lua_State* L) { return handle(L, "NetStreamIn.Handle"); })
        .method("HandleNull", [](W& w) { w.HandleNull(); })
        .method("HandleRpcOP", "op", [](W& w, Bits<uint32_t> op) {
            w.HandleRpcOP(op.value);
            // Returning the Bits value gives the script the operation as it was stored, not as it
            // was passed: -1 comes back as 4294967295.
            return op;
        })
        .method("SkipVariant", [](W& w) { w.SkipVariant(); })
        .method("Skip", "count", [](W& w, Exact<int32_t> count) { w.Skip(count.value); })
        .method("GetStream", [](W& w) { w.GetStream(); })  // raises: a stream has no nested stream
        .method("WriteLong", "value", [](W& w, Bits<int64_t> v) { w.WriteLong(v.value); })
        .method("WriteULong", "value", [](W& w, Bits<uint64_t> v) { w.WriteULong(v.value); })
        .method("WriteBinaryAlign4B", "data", [](W& w, std::shared_ptr<TBinaryData> data) { w.WriteBinaryAlign4B(data); })
        .method("WriteStringAlign4B", "text, type", [](W& w, TextArg text, Exact<int32_t> type) {
            // TextArg lets nil through as an empty optional, so it has to be stopped here before
            // the dereference below. An empty string is a present text and goes on to the writer.
            if (!text.text) throw TypeError("WriteStringAlign4B: a null text cannot be written");
            w.WriteStringAlign4B(*text.text, type.value);
        })
        .method("ResetToContinue", "other", [](W& w, TMemoryBufferEx& rhs) { w.ResetToContinue(rhs); });
}

// The reader mirrors the writer, but the C++ reads fill a reference parameter. Lua has no such
// parameters, so each of these lambdas reads into a zeroed local and returns it.
void bindReader(bridge::ModuleBinder& root) {
    using R = NetStreamOut;
    root.klass<R, NetStream>("NetStreamOut")
        .constructors([] { return std::make_shared<R>(); },
                      "bytes", [](Bytes bytes) { return std::make_shared<R>(bytes.array()); })
        .property("StreamSize", [](R& r) { return r.StreamSize; }, [](R& r, Exact<int32_t> v) { r.StreamSize = v.value; })
        .property("StreamMaxSize", [](R& r) { return r.StreamMaxSize; },
                  [](R& r, Exact<int32_t> v) { r.StreamMaxSize = v.value; })
        .field("HeaderSkiped", &R::HeaderSkiped)
        .method("Handle", handleSignature, [](lua_State* L) { return handle(L, "NetStreamOut.Handle"); })
        // The argument, when given, is the target of the host form and is not read.
        .method("HandleRpcOP",
                [](R& r) {
                    uint32_t op = 0;
                    r.HandleRpcOP(op);
                    return op;
                },
                "target", [](R& r, std::optional<double>) {
                    // Both overloads do the same read and return the result, so a script that
                    // passes a target must still take the value from the return.
                    uint32_t op = 0;
                    r.HandleRpcOP(op);
                    return op;
                })
        .method("SkipVariant", [](R& r) { r.SkipVariant(); })
        .method("Skip", "count", [](R& r, Exact<int32_t> count) { r.Skip(count.value); })
        .method("GetStream", [](R& r) { r.GetStream(); })
        .method("ReadLong",
                [](R& r) {
                    int64_t v = 0;
                    r.ReadLong(v);
                    // The Bits wrapper selects pushInt64, which keeps large values exact:
                    // 9007199254740991 arrives as a number, 9007199254740992 as a decimal string.
                    // Scripts must expect either type, and WriteLong accepts both back.
                    return Bits<int64_t>{v};
                })
        .method("ReadULong",
                [](R& r) {
                    uint64_t v = 0;
                    r.ReadULong(v);
                    // Same rule for the unsigned kind: the largest value arrives as the string
                    // "18446744073709551615", which WriteULong takes back unchanged.
                    return Bits<uint64_t>{v};
                })
        .method("ReadBinaryAlign4B", [](R& r) { return r.ReadBinaryAlign4B(); })
        .method("ReadStringAlign4B", "flag",
                [](R& r, Exact<int32_t> flag) { return TextResult{r.ReadStringAlign4B(flag.value)}; })
        .method("SkipHeader", [](R& r) { r.SkipHeader(); });
}

}  // namespace

// NetStream is registered after the enumeration and ahead of the two classes that name it as their
// base. Keep a new stream class below its base in the same way.
void bindStreams(bridge::ModuleBinder& root) {
    bindNetVariant(root);
    root.klass<NetStream, TBinaryData>("NetStream").constructor<>();
    bindWriter(root);
    bindReader(root);
}

}  // namespace script::serialize_bind
