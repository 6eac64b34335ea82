#pragma once
// How the table blob functions hand a TBinaryData to Lua and take one back. The script
// bridge owns the userdata form of host objects; VM start-up installs its push and read
// functions here before LuaSerialize runs. Programs without the bridge (tests,
// fuzzers, benchmarks) install BlobBufferStandIn.
#include <lua.hpp>

#include <memory>

#include "serialize/buffer/TBinaryData.h"

namespace script {

struct BlobBufferGlue {
    // Pushes the buffer as a host object; the same buffer should give the same Lua value.
    void (*push)(lua_State* L, std::shared_ptr<serialize::TBinaryData> buffer) = nullptr;
    // The buffer held by the full userdata at index, or null when it is not a
    // TBinaryData (another host class, or a userdata that is no host object at all).
    std::shared_ptr<serialize::TBinaryData> (*read)(lua_State* L, int index) = nullptr;

    bool installed() const { return push && read; }
};

void SetBlobBufferGlue(const BlobBufferGlue& glue);
const BlobBufferGlue& GetBlobBufferGlue();

}  // namespace script
