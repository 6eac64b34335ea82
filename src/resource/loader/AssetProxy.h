#pragma once
// The scripts' entry to the loader (bound into Lua as AssetProxy).
//
// Load(name, data, func, table, trans) calls func(handle, data), or func(table, handle,
// data) with a table, once the asset is loaded or instantiated (handle nil on failure).
// The forms with a user-interface component use the component's Lua peer table as the
// table; the UI toolkit supplies the lookup (setPeerLookup), and without one the table is
// none. Scene names without "Assets/Libraries/" are levels: "Town" is
// "Assets/Libraries/Level/Levels/Town".
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "resource/handle/AutoRes.h"
#include "bridge/LuaRef.h"
#include "bridge/LuaValue.h"

namespace resource {

class AssetProxy {
public:
    using PeerLookup = std::function<bridge::LuaTable(engine::Component&)>;

    static void SetLoadingPriority(int level);
    // The Lua values by value: the binding hands over what it read, and the task keeps it.
    // The name is only read during the call.
    static void Load(std::string_view name, bridge::LuaValue data, bridge::LuaFunction func, bridge::LuaTable table,
                     std::shared_ptr<engine::Transform> trans);
    static void Load(std::string_view name, bridge::LuaValue data, bridge::LuaFunction func,
                     engine::Component* component, std::shared_ptr<engine::Transform> trans);
    static std::shared_ptr<AutoRes> LoadSyn(const std::string& name);
    static void Destroy(const std::shared_ptr<engine::Object>& object);
    static void LoadScene(const std::string& name, const bridge::LuaValue& data, const bridge::LuaTable& table,
                          const bridge::LuaFunction& func);
    static void LoadScene(const std::string& name, const bridge::LuaValue& data, engine::Component* component,
                          const bridge::LuaFunction& func);
    static void UnloadScene(const std::string& name, const bridge::LuaTable& table, const bridge::LuaFunction& func);
    static void RetryDownLoadAssets() {}
    static void BeginBGDownLoad(const bridge::LuaValue&) {}
    static void AbortBGDownLoad(const bridge::LuaValue&) {}

    // "Town" -> "Assets/Libraries/Level/Levels/Town"; names holding "Assets/Libraries/" stay.
    static std::string sceneAddress(const std::string& name);
    static void setPeerLookup(PeerLookup lookup);

private:
    static bridge::LuaTable peerOf(engine::Component* component);
};

}  // namespace resource
