#pragma once
// A minimal userdata form of TBinaryData for programs that run the blob functions
// without the script bridge (tests, fuzzers, benchmarks). One userdata per buffer and
// state, so identity holds as it does with the bridge's host objects.
#include "script/lib/BlobBufferGlue.h"

namespace script {

class BlobBufferStandIn {
public:
    static BlobBufferGlue Glue();
    static void Push(lua_State* L, std::shared_ptr<serialize::TBinaryData> buffer);
    static std::shared_ptr<serialize::TBinaryData> Read(lua_State* L, int index);
};

}  // namespace script
