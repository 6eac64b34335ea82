#pragma once
// The pieces of the serialization binding (buffers, streams, messages) and what they share.
#include <lua.hpp>

#include <string>

#include "bridge/Binder.h"

namespace script::serialize_bind {

void bindBuffers(bridge::ModuleBinder& root);
void bindStreams(bridge::ModuleBinder& root);
void bindMessages(bridge::ModuleBinder& root);

// The Handle of every serializer, in the standard Lua C form (see BindSerializeHandle.cpp);
// `method` names it in errors ("NetStreamIn.Handle").
int handle(lua_State* L, const char* method);
// Its signature in the script API: the value, then a kind (a NetVariant code or a class
// table) and a count, both optional.
inline constexpr const char* handleSignature = "(value: any, kind: integer|table|nil, count: integer?): any";

// The binder's own error for a call that no overload takes.
[[noreturn]] void invalidArguments(const std::string& method);

}  // namespace script::serialize_bind
