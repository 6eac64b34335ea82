#pragma once
// The sign an AutoRes carries: the loading request the handle stands for, and whether the
// handle has been disposed of (sign 1). Marking a sign never releases anything itself; the
// ResourcesManager's per-frame pass does, on the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/request/Request.h"

namespace resource {

class AssetSign {
public:
    AssetSign() = default;
    explicit AssetSign(std::shared_ptr<content::Request> loading) : request(std::move(loading)) {}
    // Signs made from a loaded object or array keep nothing of it.
    explicit AssetSign(const std::shared_ptr<engine::Object>&) {}
    explicit AssetSign(const std::vector<std::shared_ptr<engine::Object>>&) {}

    // The loading request; may be none.
    std::shared_ptr<content::Request> request;

    // 0 while the handle is live, 1 once it has been disposed of.
    int32_t sign() const { return sign_; }
    // Setting 1 hands the sign to the manager's next release pass.
    void setSign(int32_t value);

    // The request's result: the asset, the instance, the label's array or the scene; none
    // without a request.
    content::ResultObject asset() const;
    // The result when it is an array of objects, else none.
    content::ResultObject assets() const;
    // Assigning a loaded thing has no effect.
    void setAsset(const content::ResultObject&) {}
    void setAssets(const content::ResultObject&) {}

private:
    friend class ResourcesManager;
    int32_t sign_ = 0;
    // The manager's bookkeeping: creation order (0 while not watched), the position in its
    // list, and whether the sign waits for its pass.
    uint64_t watchOrder_ = 0;
    size_t watchSlot_ = 0;
    bool due_ = false;
    int64_t markedFrame_ = 0;  // the engine frame the sign was marked in
};

}  // namespace resource
