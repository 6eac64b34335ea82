#pragma once
// The handle a script (or presentation code) receives for a loaded asset, label group,
// instance or scene. It keeps the load alive until it is disposed of: Dispose(), or the
// end of its life when nobody references it any more (for a script, when the Lua collector
// reclaims it). Either way only the sign is marked; the ResourcesManager releases the
// request on its next per-frame pass, never inside a script call or a collector's
// finalizer.
#include <memory>

#include "resource/handle/AssetSign.h"

namespace resource {

class IRes {
public:
    virtual ~IRes() = default;
    virtual bool isDisposed() const = 0;
    virtual void setIsDisposed(bool disposed) = 0;
    virtual const std::shared_ptr<AssetSign>& assetSign() const = 0;
    virtual void setAssetSign(std::shared_ptr<AssetSign> sign) = 0;
};

class AutoRes final : public IRes {
public:
    AutoRes() = default;
    explicit AutoRes(std::shared_ptr<AssetSign> sign) : assetSign_(std::move(sign)) {}
    // Finalization: a handle dropped without Dispose() is marked as if disposed of.
    ~AutoRes() override;
    AutoRes(const AutoRes&) = delete;
    AutoRes& operator=(const AutoRes&) = delete;

    // Once: marks the sign (sign 1) and forgets it. Further calls do nothing.
    void Dispose();

    bool isDisposed() const override { return isDisposed_; }
    void setIsDisposed(bool disposed) override { isDisposed_ = disposed; }
    // None after disposal.
    const std::shared_ptr<AssetSign>& assetSign() const override { return assetSign_; }
    void setAssetSign(std::shared_ptr<AssetSign> sign) override { assetSign_ = std::move(sign); }

private:
    void mark();

    bool isDisposed_ = false;
    std::shared_ptr<AssetSign> assetSign_;
};

}  // namespace resource
