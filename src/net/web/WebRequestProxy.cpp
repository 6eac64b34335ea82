#include "net/web/WebRequestProxy.h"

#include <stdexcept>

#include "net/web/WebRequestBase.h"

namespace net {
namespace {

WebRequestProxy::PeerLookup& peerLookup() {
    static WebRequestProxy::PeerLookup lookup;
    return lookup;
}

}  // namespace

void WebRequestProxy::setPeerLookup(PeerLookup lookup) { peerLookup() = std::move(lookup); }

bridge::LuaTable WebRequestProxy::peerOf(engine::Component* self) {
    bridge::LuaTable peer;
    if (self && peerLookup()) peer = peerLookup()(*self);
    if (peer.isNil()) throw std::runtime_error("self is not connected to lua.");
    return peer;
}

void WebRequestProxy::sendGet(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                              bridge::LuaTable self, bridge::LuaValue callParam) {
    WebRequestBase::Instance()->send(url, std::move(sendData), std::move(call), std::move(self), std::move(callParam),
                                     ERequestMode::Get);
}

void WebRequestProxy::sendGet(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                              engine::Component* self, bridge::LuaValue callParam) {
    sendGet(url, std::move(sendData), std::move(call), peerOf(self), std::move(callParam));
}

void WebRequestProxy::sendPost(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                               bridge::LuaTable self, bridge::LuaValue callParam) {
    WebRequestBase::Instance()->send(url, std::move(sendData), std::move(call), std::move(self), std::move(callParam),
                                     ERequestMode::Post);
}

void WebRequestProxy::sendPost(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                               engine::Component* self, bridge::LuaValue callParam) {
    sendPost(url, std::move(sendData), std::move(call), peerOf(self), std::move(callParam));
}

void WebRequestProxy::sendPost(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call) {
    sendPost(url, std::move(sendData), std::move(call), bridge::LuaTable(), bridge::LuaValue());
}

}  // namespace net
