#pragma once
// The libcurl transport: one background thread drives a curl multi handle, so transfers move
// at network speed whatever the frame rate. The main thread only queues starts and
// cancellations (under a lock) and wakes the thread.
//
// Per transfer: http, https and file URLs only (redirects to http and https only), redirects
// followed, certificates verified against the system store or WebSettings::caFile, the
// connect, stall and low-speed limits of WebSettings and the request's deadline, no
// compression (byte counts and ranges refer to the stored bytes).
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/web/WebTransport.h"

namespace engine {

class CurlTransport final : public WebTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void begin(std::shared_ptr<WebTransfer> transfer) override;
    void cancel(const std::shared_ptr<WebTransfer>& transfer) override;

private:
    struct Active;
    void run();
    void startQueued(std::vector<std::shared_ptr<WebTransfer>>& transfers);
    void cancelQueued(std::vector<std::shared_ptr<WebTransfer>>& transfers);
    void collectFinished();
    void release(Active* active);

    void* multi_ = nullptr;  // CURLM*, kept out of this header
    std::mutex mutex_;
    std::vector<std::shared_ptr<WebTransfer>> toStart_;
    std::vector<std::shared_ptr<WebTransfer>> toCancel_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Active>> active_;  // worker thread only
    std::thread worker_;
};

}  // namespace engine
