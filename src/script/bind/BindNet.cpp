// WebRequestProxy and GameServerTime. The scripts' parameter table becomes the request's
// fields, their callback (with its `self` and `callParam`) the request's callback.
#include <stdexcept>

#include "net/time/GameServerTime.h"
#include "net/web/WebRequestProxy.h"
#include "script/bind/Bindings.h"
#include "script/bind/PeerTables.h"
#include "bridge/Binder.h"

namespace script {
namespace {

using bridge::LuaFunction;
using bridge::LuaTable;
using bridge::LuaValue;
using net::WebRequestProxy;

// A Lua value as text in a query or form, as the servers have always received it: strings
// as they are, numbers in their shortest round-trip form, booleans as "True"/"False", nil
// as the empty text, anything else by its kind.
std::string requestText(const LuaValue& value) {
    using Kind = LuaValue::Kind;
    switch (value.kind()) {
        case Kind::Nil: return "";
        case Kind::Boolean: return net::requestBooleanText(value.asBool());
        case Kind::String: return value.asString();
        case Kind::Number: return net::requestNumberText(value.asNumber());
        case Kind::Table: return "table";
        case Kind::Function: return "function";
        case Kind::Object: return "userdata";
        default: return "";
    }
}

// Every pair of the table in the VM's own order; no fields for no table.
net::RequestFields requestFields(const LuaTable& table) {
    net::RequestFields fields;
    table.forEachPair([&](const LuaValue& key, const LuaValue& value) {
        fields.emplace_back(requestText(key), requestText(value));
    });
    return fields;
}

// Calls `call` with `self` and `callParam` around the reply text (nil for a failure), each
// only when present; nothing without a callback, or once its VM has gone. Lua errors reach
// the queue, which logs them.
net::RequestCallback replyTo(LuaFunction call, LuaTable self, LuaValue callParam) {
    if (call.isNil()) return {};
    return [call = std::move(call), self = std::move(self), callParam = std::move(callParam)](
               const std::optional<std::string>& reply) {
        if (call.isNil()) return;
        const LuaValue webParam = reply ? LuaValue(*reply) : LuaValue();
        const bool hasSelf = !self.isNil();
        const bool hasParam = !callParam.isNil();
        if (hasSelf && hasParam) call.call(self, webParam, callParam);
        else if (hasParam) call.call(webParam, callParam);
        else if (hasSelf) call.call(self, webParam);
        else call.call(webParam);
    };
}

// The forms with a component use its peer table as `self`; queuing nothing without one.
LuaTable peerOf(engine::Component* self) {
    LuaTable peer = PeerTables::of(self);
    if (peer.isNil()) throw std::runtime_error("self is not connected to lua.");
    return peer;
}

}  // namespace

void bindNet(lua_State* L) {
    bridge::ModuleBinder root(L);
    // Table forms first: a nil self then takes the table form, not the component one.
    root.staticClass("WebRequestProxy")
        .function(
            "sendGet",
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, LuaTable self, LuaValue param) {
                WebRequestProxy::sendGet(url, requestFields(data), replyTo(call, self, param));
            },
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, engine::Component* self, LuaValue param) {
                LuaTable peer = peerOf(self);
                WebRequestProxy::sendGet(url, requestFields(data), replyTo(call, peer, param));
            })
        .function(
            "sendPost",
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, LuaTable self, LuaValue param) {
                WebRequestProxy::sendPost(url, requestFields(data), replyTo(call, self, param));
            },
            "url, data, callback, target, param",
            [](std::string url, LuaTable data, LuaFunction call, engine::Component* self, LuaValue param) {
                LuaTable peer = peerOf(self);
                WebRequestProxy::sendPost(url, requestFields(data), replyTo(call, peer, param));
            },
            "url, data, callback",
            [](std::string url, LuaTable data, LuaFunction call) {
                WebRequestProxy::sendPost(url, requestFields(data), replyTo(call, {}, {}));
            });
    root.klass<net::GameServerTime>("GameServerTime")
        .constructor<>()
        .method("GetNetTime", [](net::GameServerTime& t) { t.GetNetTime(); })
        .property("server_time", [](net::GameServerTime& t) { return t.server_time(); });
}

}  // namespace script
