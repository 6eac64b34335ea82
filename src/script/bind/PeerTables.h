#pragma once
// The Lua peer table of a user-interface component: the script API's forms that take a
// component in place of a table use it. The UI toolkit supplies the lookup; without one,
// or for a component without a peer, there is none.
#include <functional>

#include "engine/core/Component.h"
#include "bridge/LuaRef.h"

namespace script {

class PeerTables {
public:
    using Lookup = std::function<bridge::LuaTable(engine::Component&)>;

    static void setLookup(Lookup lookup);
    // None for no component.
    static bridge::LuaTable of(engine::Component* component);
};

}  // namespace script
