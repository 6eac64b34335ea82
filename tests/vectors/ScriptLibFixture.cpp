#include "ScriptLibFixture.h"

#include <cstdio>

#include "VectorBytes.h"
#include "script/lib/BlobBufferStandIn.h"
#include "script/lib/LuaBitOp32.h"
#include "script/lib/LuaSerialize.h"

namespace vectors {
namespace {

// dump(t): a table as "{k=v,...}" with keys in a fixed order (numbers, then texts), so
// decoded tables compare as text; texts are quoted with %q.
const char* dumpSource = R"(
function dump(v)
    if type(v) == "string" then return string.format("%q", v) end
    if type(v) ~= "table" then return tostring(v) end
    local keys = {}
    for k in pairs(v) do keys[#keys + 1] = k end
    table.sort(keys, function(a, b)
        if type(a) ~= type(b) then return type(a) == "number" end
        return a < b
    end)
    local parts = {}
    for _, k in ipairs(keys) do parts[#parts + 1] = "[" .. dump(k) .. "]=" .. dump(v[k]) end
    return "{" .. table.concat(parts, ",") .. "}"
end
)";

}  // namespace

ScriptLibFixture::ScriptLibFixture() : L(luaL_newstate()) {
    luaL_openlibs(L);
    script::SetBlobBufferGlue(script::BlobBufferStandIn::Glue());
    script::LuaSerialize::Init(L);
    script::LuaBitOp32::Init(L);
    if (luaL_dostring(L, dumpSource) != 0) ADD_FAILURE() << lua_tostring(L, -1);
    lua_settop(L, 0);
}

ScriptLibFixture::~ScriptLibFixture() { lua_close(L); }

std::string ScriptLibFixture::Run(const std::string& code) {
    lua_settop(L, 0);
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        const char* message = lua_tostring(L, -1);
        std::string out = std::string("error: ") + (message ? message : "?");
        lua_settop(L, 0);
        return out;
    }
    std::string out;
    const int count = lua_gettop(L);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += ", ";
        switch (lua_type(L, i)) {
            case LUA_TNIL: out += "nil"; break;
            case LUA_TBOOLEAN: out += lua_toboolean(L, i) ? "true" : "false"; break;
            case LUA_TNUMBER: {
                char text[64];
                std::snprintf(text, sizeof text, "%.17g", lua_tonumber(L, i));
                out += text;
                break;
            }
            case LUA_TSTRING: {
                size_t length = 0;
                const char* text = lua_tolstring(L, i, &length);
                out.append(text, length);
                break;
            }
            case LUA_TUSERDATA: {
                const auto buffer = script::BlobBufferStandIn::Read(L, i);
                out += buffer ? "blob:" + Unread(*buffer) : "userdata";
                break;
            }
            case LUA_TTABLE: {
                lua_getglobal(L, "dump");
                lua_pushvalue(L, i);
                lua_call(L, 1, 1);
                out += lua_tostring(L, -1);
                lua_pop(L, 1);
                break;
            }
            default: out += lua_typename(L, lua_type(L, i));
        }
    }
    lua_settop(L, 0);
    return out;
}

void ScriptLibFixture::SetBuffer(const char* name, std::shared_ptr<serialize::TBinaryData> buffer) {
    script::BlobBufferStandIn::Push(L, std::move(buffer));
    lua_setglobal(L, name);
}

std::shared_ptr<serialize::TBinaryData> ScriptLibFixture::Buffer(const char* name) {
    lua_getglobal(L, name);
    auto buffer = script::BlobBufferStandIn::Read(L, -1);
    lua_pop(L, 1);
    return buffer;
}

}  // namespace vectors
