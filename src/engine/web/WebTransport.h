#pragma once
// The seam between web requests and whatever moves the bytes: libcurl in the product
// (CurlTransport), an in-memory fake in tests (FakeWebTransport).
//
// Contract for implementations:
//  - begin() is called on the main thread and must not block on the network; the transfer is
//    then fed through WebTransfer's transport-side calls (from any one thread) and ends with
//    exactly one finish().
//  - Local (file://) transfers in append mode are read from plan().resumeOffset on.
//  - cancel() follows WebTransfer::abort() (which already settled the outcome): release the
//    transfer's resources; later feeding is ignored anyway.
#include <memory>

namespace engine {

class WebTransfer;

class WebTransport {
public:
    virtual ~WebTransport() = default;
    virtual void begin(std::shared_ptr<WebTransfer> transfer) = 0;
    virtual void cancel(const std::shared_ptr<WebTransfer>& transfer) = 0;
};

}  // namespace engine
