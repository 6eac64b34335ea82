#pragma once
// The label request's strategy; the runtime one leaves all the work to the member asset
// requests. One handler per request object.
namespace content {

class AssetsLabelRequest;

class IAssetsLabelHandler {
public:
    virtual ~IAssetsLabelHandler() = default;

    virtual void onStart(AssetsLabelRequest& request) = 0;
    virtual void update(AssetsLabelRequest& request) = 0;
    virtual void dispose(AssetsLabelRequest& request) = 0;
    virtual void waitForCompletion(AssetsLabelRequest& request) = 0;
};

class RuntimeAssetLabelHandler final : public IAssetsLabelHandler {
public:
    void onStart(AssetsLabelRequest&) override {}
    void update(AssetsLabelRequest&) override {}
    void dispose(AssetsLabelRequest&) override {}
    void waitForCompletion(AssetsLabelRequest&) override {}
};

}  // namespace content
