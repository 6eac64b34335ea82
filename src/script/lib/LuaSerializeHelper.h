#pragma once
// The table blob encoder and decoder (layout in BlobFormat.h). Both work on the Lua
// stack directly and report failures by throwing: BlobError for what the format or the
// encoder refuses, serialize::BufferError when the bytes end early. The Lua functions
// in LuaSerialize turn either into a Lua error.
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "script/lib/BlobFormat.h"
#include "serialize/buffer/TBinaryData.h"

namespace script {

class BlobError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One key or value while a pair is encoded: its kind, its length type and its payload.
// Texts point into the Lua string on the stack, so classifying a pair allocates nothing.
struct ValInfo {
    int32_t type = static_cast<int32_t>(LuakvType::Null);
    int32_t lenType = 0;
    int32_t iVal = 0;
    double dbVal = 0;
    std::string_view strBytes;
    std::shared_ptr<serialize::TBinaryData> tempData;
    int32_t tblIdx = 0;  // absolute stack index of a nested table
    std::optional<std::string_view> tblFilter;
};

class LuaSerializeHelper {
public:
    // Appends the pairs of the table at tableIndex to out. Pairs whose text key equals
    // filter are left out at every depth. Throws on a value or key the format cannot
    // carry faithfully (see BlobEncoder.cpp); out then holds a partial blob.
    static void Encode(lua_State* L, int tableIndex, serialize::TBinaryData& out,
                       std::optional<std::string_view> filter);

    // Reads one blob from in's read position and pushes the new table. On failure the
    // stack and in's read position are as they were before the call.
    static void Decode(lua_State* L, serialize::TBinaryData& in);
};

}  // namespace script
