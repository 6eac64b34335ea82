#pragma once
// One new instance of an object template, made under a parent once the template's asset
// request has loaded it. Not shared: every call makes its own request, and the instance
// lives exactly as long as the request: disposal (after the last release, by the recycle
// bin) destroys it and releases the template's asset request. Main thread only.
#include <memory>
#include <string_view>

#include "content/asset/AssetRequest.h"
#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content {

class InstantiateRequest final : public LoadRequest {
public:
    static constexpr const char* kTypeName = "InstantiateRequest";
    const char* typeName() const override { return kTypeName; }

    // None when the address is missing from the catalogue.
    static std::shared_ptr<InstantiateRequest> instantiateAsync(std::string_view path,
                                                                std::shared_ptr<engine::Transform> parent,
                                                                bool worldPositionStays);

    std::shared_ptr<AssetRequest> _assetRequest;
    std::shared_ptr<engine::Transform> parent;  // may be null: a root of the active scene
    std::shared_ptr<engine::GameObject> gameObject;
    bool worldPositionStays = false;

    ResultObject resultObj() const override { return ResultObject(std::shared_ptr<engine::Object>(gameObject)); }

    static ObjectPool<InstantiateRequest>& pool();

protected:
    void onStart() override;
    void onUpdate() override;
    void onWaitForCompletion() override;
    void onDispose() override;
};

}  // namespace content
