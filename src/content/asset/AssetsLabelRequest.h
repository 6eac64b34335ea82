#pragma once
// Every asset of a label, shared by label. The member asset requests are loaded (one
// reference each) when the label request is made; the label completes once all of them
// have, and fails at the first member (in label order) whose asset is missing, with
// "asset is null path " + its address. A label whose name contains "shader" leaves out
// assets whose path ends with ".shadersubgraph" (editor-only graphs).
//
// Disposal releases each member once, unless another live label request of the same name
// still counts the label (AssetReferences). Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "content/asset/AssetRequest.h"
#include "content/asset/IAssetsLabelHandler.h"
#include "content/request/LoadRequest.h"
#include "content/request/ObjectPool.h"

namespace content {

class AssetsLabelRequest final : public LoadRequest {
public:
    static constexpr const char* kTypeName = "AssetsLabelRequest";
    const char* typeName() const override { return kTypeName; }

    using HandlerFactory = std::function<std::shared_ptr<IAssetsLabelHandler>()>;
    // Makes each request object's handler when it is constructed; the runtime one by default.
    static HandlerFactory& createHandler();

    // None (and the error line "not find: " + the label) when the catalogue has no such label.
    static std::shared_ptr<AssetsLabelRequest> load(std::string_view label);

    AssetsLabelRequest();

    std::shared_ptr<IAssetsLabelHandler> assetsLabelHandler;
    std::vector<std::shared_ptr<AssetRequest>> loading;        // members not yet seen complete
    std::vector<std::shared_ptr<AssetRequest>> assetsRequest;  // every member, in label order
    std::vector<std::shared_ptr<engine::Object>> assets;       // the members' assets, the result
    int32_t max = 0;

    ResultObject resultObj() const override { return ResultObject(assets); }

    static std::shared_ptr<AssetsLabelRequest> findLoaded(std::string_view label);
    static size_t loadedCount();
    static ObjectPool<AssetsLabelRequest>& pool();

protected:
    void onStart() override;
    void onUpdate() override;
    void onWaitForCompletion() override;
    void onDispose() override;

private:
    void setResultFromMembers();
};

}  // namespace content
