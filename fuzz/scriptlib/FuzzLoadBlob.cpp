// table.loadblob on arbitrary bytes, as a string and as a TBinaryData. A decode either
// fails with a Lua error and an untouched stack, or gives a table that encodes again and
// decodes to the same contents.
#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "script/lib/BlobBufferStandIn.h"
#include "script/lib/LuaSerialize.h"

namespace {

using script::BlobBufferStandIn;
using serialize::TBinaryData;

// bytes(buffer): the unread bytes of a TBinaryData as a string, for comparing buffers.
int bufferBytes(lua_State* L) {
    auto buffer = BlobBufferStandIn::Read(L, 1);
    if (!buffer) return luaL_error(L, "not a buffer");
    lua_pushlstring(L, reinterpret_cast<const char*>(buffer->Buff()->data() + buffer->ReadPos()),
                    static_cast<size_t>(buffer->Size()));
    return 1;
}

const char* const check = R"(
    local function same(a, b)
        if type(a) ~= type(b) then return false end
        if type(a) == 'number' and a ~= a then return b ~= b end
        if type(a) == 'userdata' then return bytes(a) == bytes(b) end
        if type(a) ~= 'table' then return a == b end
        for k, v in pairs(a) do if not same(v, b[k]) then return false end end
        for k in pairs(b) do if a[k] == nil then return false end end
        return true
    end
    return function(source)
        local ok, first = pcall(table.loadblob, source)
        if not ok then return type(first) == 'string' end
        local again = table.loadblob(table.toblob(first, true))
        return same(first, again)
    end
)";

lua_State* state() {
    static lua_State* L = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        script::SetBlobBufferGlue(BlobBufferStandIn::Glue());
        script::LuaSerialize::Init(s);
        lua_register(s, "bytes", bufferBytes);
        if (luaL_loadstring(s, check) != 0 || lua_pcall(s, 0, 1, 0) != 0) std::abort();
        lua_setglobal(s, "check");
        return s;
    }();
    return L;
}

void expectConsistent(lua_State* L) {  // the value to decode is on top
    lua_getglobal(L, "check");
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0 || !lua_toboolean(L, -1)) std::abort();
    lua_pop(L, 1);
    if (lua_gettop(L) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lua_State* L = state();
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    expectConsistent(L);

    auto buffer = std::make_shared<TBinaryData>(static_cast<int32_t>(size));
    buffer->WriteUnsafeBuff(data, 0, static_cast<int32_t>(size));
    BlobBufferStandIn::Push(L, buffer);
    expectConsistent(L);

    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
