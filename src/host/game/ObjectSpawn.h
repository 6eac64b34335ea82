#pragma once
// The entry through which host and scripts ask the scripts to create objects: the global
// Lua function "crete_object" (spelled so by the scripts).
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "bridge/Bridge.h"

namespace host {

class ObjectSpawn {
public:
    static inline const std::string _createObject = "crete_object";
    static inline bridge::LuaFunction _luaCreateObject;

    static void init();
    // Raise an error when init() has not run or the scripts have no "crete_object".
    static void createObject(const std::shared_ptr<engine::GameObject>& game, int32_t param_id);
    static void createObject(const std::string& path, int32_t param_id);
};

}  // namespace host
