#pragma once
// How the initialization request does its work (the runtime handler by default).
namespace content {

class InitializeRequest;

class IInitializeHandler {
public:
    virtual ~IInitializeHandler() = default;
    virtual void onStart(InitializeRequest& request) = 0;
    virtual void onUpdate(InitializeRequest& request) = 0;
};

}  // namespace content
