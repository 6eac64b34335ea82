// TMemoryBufferEx, TBinaryData, the stream serializers and the message serializers.
#include "script/bind/BindSerialize.h"

#include <stdexcept>

#include "script/bind/Bindings.h"

namespace script {

namespace serialize_bind {

void invalidArguments(const std::string& method) {
    throw std::invalid_argument("invalid arguments to method: " + method);
}

}  // namespace serialize_bind

void bindSerialize(lua_State* L) {
    bridge::ModuleBinder root(L);
    serialize_bind::bindBuffers(root);
    serialize_bind::bindStreams(root);
    serialize_bind::bindMessages(root);
}

}  // namespace script
