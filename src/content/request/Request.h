#pragma once
// The base of every asynchronous operation of the content system.
//
// A request does nothing until it is sent to the scheduler (sendRequest), started (start)
// or, for loading requests, waited for. The scheduler starts it (onStart), advances it once
// per frame (onUpdate) until setResult() marks it Complete, and then completes it
// (onComplete, then the completeAction callbacks). Failures travel only as result() and
// error(); callbacks run for failed and cancelled requests as for successful ones.
//
// Requests are owned through std::shared_ptr (the scheduler, pools and callers share them).
// A frame-driven routine can `co_await` one: it waits while the status is not Complete.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "content/request/PoolMember.h"
#include "content/request/ResultObject.h"

namespace content {

class LoadRequest;

class Request : public std::enable_shared_from_this<Request>, public PoolMember {
public:
    enum class EStatus : int32_t { Wait = 0, Processing = 1, Complete = 2 };
    // The result code shared by the whole system.
    enum class EResult : int32_t { Default = 0, Success = 1, Failed = 2, Cancelled = 3 };

    using Callback = std::function<void(Request&)>;

    Request() = default;
    virtual ~Request() = default;
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The most derived class's name: the scheduler keeps one queue per name. Every class
    // that is sent overrides it with a string literal (the scheduler relies on the text
    // at a given address never changing).
    virtual const char* typeName() const { return "Request"; }

    EStatus status() const { return status_; }
    EResult result() const { return result_; }
    // The failure message; empty when there is none.
    const std::string& error() const { return error_; }
    bool isDone() const { return status_ == EStatus::Complete; }

    // Callers append to hear of completion; each completion runs (and drops) the callbacks
    // held when it began, so one appended during a completion waits for the next one.
    std::vector<Callback> completeAction;
    float progress = 0;  // 0 to 1

    // Hands the request to the scheduler (again, if it has been there before).
    void sendRequest();
    // Wait -> Processing, then onStart; nothing in any other status.
    void start();
    // False once Complete; otherwise onUpdate and true.
    bool update() {
        if (status_ == EStatus::Complete) return false;
        onUpdate();
        return true;
    }
    // Progress 1; Complete for any result but Default, which brings the request back to Wait.
    void setResult(EResult result, std::string msg = {});
    void cancel() { setResult(EResult::Cancelled); }
    // onComplete, then the callbacks held at this moment, in the order added, each with this
    // request. A callback that throws is logged; the others still run.
    void complete();
    // Drops every callback and goes back to Wait; result and error stay until the next
    // setResult.
    void Reset();
    // For an instance just taken from its pool: Reset(), and no outcome or progress left over
    // from its last use.
    void resetForReuse() {
        Reset();
        setResult(EResult::Default);
        progress = 0;
    }

    // This request as a shared loading request, or null; a virtual call instead of a
    // dynamic_cast on the per-handle release path.
    virtual LoadRequest* asLoadRequest() { return nullptr; }

    // The untyped result; none in the base.
    virtual ResultObject resultObj() const { return {}; }
    // Whether resultObj() would give something: an array (even an empty one), a scene, or
    // an object (also one destroyed since). Classes that can answer without building the
    // result (and touching the object) override it.
    virtual bool hasResultObj() const {
        auto result = resultObj();
        return result.isArray() || result.isScene() || result.object() != nullptr;
    }
    // Typed views of the result. Asked for a request type, the request itself (when it is
    // one); asked for an engine type, the result object converted (null when it is not one).
    template <class T>
    std::shared_ptr<T> resultObjT() {
        if constexpr (std::is_base_of_v<Request, T>)
            return std::dynamic_pointer_cast<T>(shared_from_this());
        else
            return std::dynamic_pointer_cast<T>(resultObj().object());
    }
    // The array result with each element converted (null where an element is not a T);
    // empty without an array result.
    template <class T>
    std::vector<std::shared_ptr<T>> resultObjsT() {
        std::vector<std::shared_ptr<T>> typed;
        auto result = resultObj();
        if (auto* objects = result.objects()) {
            typed.reserve(objects->size());
            for (const auto& object : *objects) typed.push_back(std::dynamic_pointer_cast<T>(object));
        }
        return typed;
    }

protected:
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onComplete() {}

private:
    EStatus status_ = EStatus::Wait;
    EResult result_ = EResult::Default;
    std::string error_;
};

const char* toString(Request::EStatus status);
const char* toString(Request::EResult result);

}  // namespace content
