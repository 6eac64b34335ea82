#pragma once
// The table blob functions of the Lua "table" library: table.toblob, table.loadblob and
// table.create. Blobs travel in TBinaryData host objects (see BlobBufferGlue, which must
// be installed before the functions run).
#include <lua.hpp>

#include <memory>

#include "serialize/buffer/TBinaryData.h"

namespace script {

class LuaSerialize {
public:
    // Raw-sets the three functions into the global table "table" (created when absent).
    // Compare the state with the VM facade's first (CheckLuaState).
    static void Init(lua_State* state);

    // The one buffer reused by toblob and by loadblob of a string: a blob returned in it
    // stays valid only until the next such call.
    static const std::shared_ptr<serialize::TBinaryData>& binDataBuff();
};

}  // namespace script
