// NetSerializerIn/Out and NetMsgSerializerIn/Out.
#include "script/bind/BindSerialize.h"
#include "script/bind/BindSerializeValues.h"
#include "serialize/message/NetMsgSerializerIn.h"
#include "serialize/message/NetMsgSerializerOut.h"

namespace script::serialize_bind {
namespace {

using namespace serialize;

// The nested stream as its own class (a NetStreamIn or NetStreamOut); nil on the plain
// serializers.
AnyBuffer streamOf(const std::shared_ptr<INetStreamSerializerBase>& stream) {
    // The cast changes only the static type: the result shares ownership with the source and is
    // empty for an empty input or for an object that is no TMemoryBufferEx. The Lua class is
    // chosen later, when AnyBuffer is pushed through pushBuffer.
    return {std::dynamic_pointer_cast<TMemoryBufferEx>(stream)};
}

}  // namespace

void bindMessages(bridge::ModuleBinder& root) {
    // Handle gets the raw Lua state and its own name rather than typed arguments. Skip takes an
    // Exact count, so 2147483648 raises an error instead of wrapping to a negative count.
    root.klass<NetSerializerIn, TBinaryData>("NetSerializerIn")
        .constructor<>()
        .method("Handle", handleSignature, [](lua_State* L) { return handle(L, "NetSerializerIn.Handle"); })
        .method("Skip", "count", [](NetSerializerIn& w, Exact<int32_t> count) { w.Skip(count.value); })
        .method("GetStream", [](NetSerializerIn& w) { return streamOf(w.GetStream()); })
        .method("ResetStream", [](NetSerializerIn& w) { w.ResetStream(); });

    // Bytes accepts nil as well as a string: nil reaches the constructor as a null array pointer,
    // while a string, even an empty one, is copied through MakeByteArray.
    root.klass<NetSerializerOut, TBinaryData>("NetSerializerOut")
        .constructors([] { return std::make_shared<NetSerializerOut>(); },
                      "bytes", [](Bytes bytes) { return std::make_shared<NetSerializerOut>(bytes.array()); })
        .method("Handle", handleSignature, [](lua_State* L) { return handle(L, "NetSerializerOut.Handle"); })
        .method("Skip", "count", [](NetSerializerOut& r, Exact<int32_t> count) { r.Skip(count.value); })
        .method("GetStream", [](NetSerializerOut& r) { return streamOf(r.GetStream()); })
        .method("ResetStream", [](NetSerializerOut& r) { r.ResetStream(); });

    root.klass<NetMsgSerializerIn, NetSerializerIn>("NetMsgSerializerIn")
        .constructor<>()
        .method("WriteRpcStreamAlign4B",
                "stream", [](NetMsgSerializerIn& w, std::shared_ptr<NetStream> stream) { w.WriteRpcStreamAlign4B(stream); });

    // The constructors are listed again because the factories of NetSerializerOut would create
    // that class, which is not bound with ReadRpcStreamAlign4B.
    root.klass<NetMsgSerializerOut, NetSerializerOut>("NetMsgSerializerOut")
        .constructors([] { return std::make_shared<NetMsgSerializerOut>(); },
                      "bytes", [](Bytes bytes) { return std::make_shared<NetMsgSerializerOut>(bytes.array()); })
        .method("ReadRpcStreamAlign4B", [](NetMsgSerializerOut& r) { return r.ReadRpcStreamAlign4B(); });
}

}  // namespace script::serialize_bind
