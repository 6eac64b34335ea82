#pragma once
// The scripts' entry to HTTP: queues GET and POST requests on WebRequestBase.
//
// The forms with a user-interface component as `self` use the component's Lua peer table;
// the UI toolkit supplies the lookup (setPeerLookup). A component without a peer table, or
// any component while no lookup is installed, fails with "self is not connected to lua."
// and queues nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "net/web/RequestInfo.h"

namespace net {

class WebRequestProxy {
public:
    using PeerLookup = std::function<bridge::LuaTable(engine::Component&)>;

    static void sendGet(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                        bridge::LuaTable self, bridge::LuaValue callParam);
    static void sendGet(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                        engine::Component* self, bridge::LuaValue callParam);
    static void sendPost(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                         bridge::LuaTable self, bridge::LuaValue callParam);
    static void sendPost(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call,
                         engine::Component* self, bridge::LuaValue callParam);
    static void sendPost(const std::string& url, bridge::LuaTable sendData, bridge::LuaFunction call);

    static void setPeerLookup(PeerLookup lookup);

private:
    static bridge::LuaTable peerOf(engine::Component* self);
};

}  // namespace net
