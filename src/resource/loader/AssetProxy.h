#pragma once
// The scripts' entry to the loader (bound into Lua as AssetProxy).
//
// Load(name, callback, trans) calls back once the asset is loaded or instantiated (handle
// none on failure); the binding makes the callback of the scripts' function, data value and
// table (func(handle, data), or func(table, handle, data) with a table). Scene names
// without "Assets/Libraries/" are levels: "Town" is "Assets/Libraries/Level/Levels/Town".
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Transform.h"
#include "resource/handle/AutoRes.h"
#include "resource/loader/AddressTask.h"

namespace resource {

class AssetProxy {
public:
    static void SetLoadingPriority(int level);
    // The callback by value: the task keeps it. The name is only read during the call.
    static void Load(std::string_view name, LoadCallback callback, std::shared_ptr<engine::Transform> trans);
    static std::shared_ptr<AutoRes> LoadSyn(const std::string& name);
    static void Destroy(const std::shared_ptr<engine::Object>& object);
    // The callback runs only on success.
    static void LoadScene(const std::string& name, LoadCallback callback);
    static void UnloadScene(const std::string& name, std::function<void()> unloaded);
    static void RetryDownLoadAssets() {}
    static void BeginBGDownLoad() {}
    static void AbortBGDownLoad() {}

    // "Town" -> "Assets/Libraries/Level/Levels/Town"; names holding "Assets/Libraries/" stay.
    static std::string sceneAddress(const std::string& name);
};

}  // namespace resource
