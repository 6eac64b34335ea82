#pragma once
// A scene loaded from bundles: the one main scene, or one of several additive scenes.
//
// Every load makes a new request (scenes are not shared by path); the latest request for a
// path is found through getSceneRequestWithPath. Loading a main (single-mode) scene
// releases the previous main scene and every additive scene of the time once each.
//
// Activation can be held back (allowSceneActivation false): the request then completes
// when the engine's load stops at 0.9, the scene not yet active; the next request that
// allows activation releases every held one, since the engine finishes loads in order.
//
// Unloading follows the recycle bin, after the last release: nothing is unloaded while the
// main scene is still loading, a held scene is activated first, and only one additive
// scene unloads at a time. A main scene is not unloaded here: it goes when the next main
// scene is loaded. unLoadedAction runs at disposal, after the unload, with the result of
// the load still in place. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "content/catalogue/ManifestRecords.h"
#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"
#include "content/scene/ISceneHandler.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace content {

class SceneRequest final : public LoadRequest {
public:
    static constexpr const char* kTypeName = "SceneRequest";
    const char* typeName() const override { return kTypeName; }

    enum class EStep : int32_t { Waiting = 0, Loading = 1 };

    using HandlerFactory = std::function<std::shared_ptr<ISceneHandler>()>;
    using UnloadedAction = std::function<void(SceneRequest&)>;
    // Makes the handler of each load; the runtime handler by default.
    static HandlerFactory& createHandler();

    // A new request, sent, registered for `path`. None when the catalogue has no such address.
    static std::shared_ptr<SceneRequest> loadSceneAsync(std::string_view path, bool additive);
    static std::shared_ptr<SceneRequest> getSceneRequestWithPath(std::string_view path);
    // Releases the request registered for `path` and forgets the registration.
    static std::shared_ptr<SceneRequest> unLoadSceneAsync(std::string_view path);

    static std::shared_ptr<SceneRequest> main();
    static const std::vector<std::shared_ptr<SceneRequest>>& additives();
    static const std::vector<std::shared_ptr<SceneRequest>>& unloading();
    static size_t unActiveCount();
    static ObjectPool<SceneRequest>& pool();

    std::shared_ptr<engine::AsyncOperation> _unloadAsync;
    std::shared_ptr<engine::AsyncOperation> _loadAsync;
    // Run once each at disposal, after the scene has been unloaded; then dropped.
    std::vector<UnloadedAction> unLoadedAction;
    bool additive = false;
    std::shared_ptr<ISceneHandler> handler;
    AssetRef manifestAsset;
    EStep _step = EStep::Waiting;
    // The scene a synchronous load made (an asynchronous one names it in its operation).
    engine::Scene loadedScene;

    bool allowSceneActivation() const { return _allowSceneActivation; }
    // Held back (false), the request joins those waiting for a request that allows it;
    // the running engine load follows the value.
    void setAllowSceneActivation(bool allow);

    // The scene this request loaded; else the loaded scene with the request's path.
    ResultObject resultObj() const override;
    engine::Scene scene() const;

    bool canRecycle() override;
    void recycleAsync() override;
    bool recycling() override;

protected:
    void onStart() override;
    void onUpdate() override;
    void onWaitForCompletion() override;
    void onDispose() override;

private:
    // The scene this request's load made; invalid when it made none (yet).
    engine::Scene ownScene() const;

    bool _allowSceneActivation = true;
};

}  // namespace content
