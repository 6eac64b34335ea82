#pragma once
// The task objects of the script-facing loader: one per load, alive from the call until
// its completion step has told the caller. The caller hears of completion through its
// callback (the scripts': their function, table and data value, wrapped by the binding) and
// then a host callback, in that order; the handle is none when the load did not succeed.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Transform.h"

namespace resource {

class AutoRes;

// A caller's completion: the handle, or none.
using LoadCallback = std::function<void(const std::shared_ptr<AutoRes>& handle)>;
// A host caller's completion: the handle (or none) and the value it gave.
using AddressAction = std::function<void(const std::shared_ptr<AutoRes>& handle, const std::any& params)>;

class IAddressTask {
public:
    virtual ~IAddressTask() = default;
    virtual const std::string& resAddress() const = 0;
    virtual void setResAddress(std::string address) = 0;
    virtual const std::string& resLabel() const = 0;
    virtual void setResLabel(std::string label) = 0;
    virtual int32_t resMode() const = 0;
    virtual void setResMode(int32_t mode) = 0;
};

// Everything a load is given, each field named where it is given (designated initializers;
// every field has its default); an empty label means none. The address is only viewed: the
// task copies it into a buffer of its own (a pooled task's, usually big enough already).
struct LoadArguments {
    std::string_view address{};
    std::string label{};
    int32_t mode = 0;
    LoadCallback callback{};
    std::shared_ptr<engine::Transform> trans{};
    AddressAction action{};
    std::any action_params{};
};

class AddressBaseTask : public IAddressTask, public std::enable_shared_from_this<AddressBaseTask> {
public:
    const std::string& resAddress() const override { return resAddress_; }
    void setResAddress(std::string address) override { resAddress_ = std::move(address); }
    const std::string& resLabel() const override { return resLabel_; }
    void setResLabel(std::string label) override { resLabel_ = std::move(label); }
    int32_t resMode() const override { return resMode_; }
    void setResMode(int32_t mode) override { resMode_ = mode; }

    LoadCallback m_callback;
    AddressAction m_action;
    std::any m_action_params;

    // Starts the load; the chunk task answers with the bytes, the others with none.
    virtual std::optional<std::string> load(LoadArguments&& arguments) {
        (void)arguments;
        return std::nullopt;
    }

    // The key the task is registered under in the loader (none: -1).
    int32_t taskKey() const { return taskKey_; }

protected:
    // Keeps what the caller gave (the mode is never kept).
    void store(LoadArguments&& arguments);
    // The callback, then the host callback, each guarded (Log::guarded): the caller's
    // mistake must not leave the task behind, and the host callback still runs.
    void callCaller(const std::shared_ptr<AutoRes>& handle);
    // Leaves the loader's task list and lets the next waiting load in.
    void finish();

private:
    friend class AddressableMgr;
    std::string resAddress_;
    std::string resLabel_;
    int32_t resMode_ = 0;
    int32_t taskKey_ = -1;
    size_t taskSlot_ = 0;
};

}  // namespace resource
