// WebRequestProxy and GameServerTime.
#include "net/time/GameServerTime.h"
#include "net/web/WebRequestProxy.h"
#include "script/bind/Bindings.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using bridge::LuaFunction;
using bridge::LuaTable;
using bridge::LuaValue;
using net::WebRequestProxy;

}  // namespace

void bindNet(lua_State* L) {
    bridge::ModuleBinder root(L);
    // Table forms first: a nil self then takes the table form, not the component one.
    root.staticClass("WebRequestProxy")
        .function(
            "sendGet",
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, LuaTable self, LuaValue param) {
                WebRequestProxy::sendGet(url, data, call, self, param);
            },
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, engine::Component* self, LuaValue param) {
                WebRequestProxy::sendGet(url, data, call, self, param);
            })
        .function(
            "sendPost",
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, LuaTable self, LuaValue param) {
                WebRequestProxy::sendPost(url, data, call, self, param);
            },
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, engine::Component* self, LuaValue param) {
                WebRequestProxy::sendPost(url, data, call, self, param);
            },
            "url, data, callback",
            [](std::string url, LuaTable data, LuaFunction call) { WebRequestProxy::sendPost(url, data, call); });
    root.klass<net::GameServerTime>("GameServerTime")
        .constructor<>()
        .method("GetNetTime", [](net::GameServerTime& t) { t.GetNetTime(); })
        .property("server_time", [](net::GameServerTime& t) { return t.server_time(); });
}

}  // namespace script
