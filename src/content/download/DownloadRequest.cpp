#include "content/download/DownloadRequest.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "content/config/ContentLog.h"
#include "content/download/ContentPathGuard.h"
#include "content/download/DownloadErrors.h"
#include "content/download/Downloader.h"
#include "engine/log/Log.h"
#include "engine/web/WebRequests.h"

namespace content {
namespace {

const std::string kNoUrl;

// Completion and update callbacks are notifications: one faulty listener must not keep the
// others from hearing, nor leave the downloader half-way through its frame.
template <class Call>
void notifyGuarded(Call&& call) {
    engine::Log::guarded(std::forward<Call>(call), "unknown exception in a download callback");
}

// One step of a blocking wait: fresh transfer states, then, when nothing is ready, a pause
// until a transfer ends (at most a millisecond: hashing a resumed file ends no transfer),
// so that the wait does not spin a core at full speed.
void pollTransfers() { engine::WebRequests::poll(); }
void pauseBriefly() { engine::WebRequests::waitForTransferEnd(std::chrono::milliseconds(1)); }

}  // namespace

const std::string& DownloadRequest::url() const { return content ? content->url : kNoUrl; }
const std::string& DownloadRequest::savePath() const { return content ? content->savePath : kNoUrl; }

void DownloadRequest::start() {
    if (state() == EState::Progressing) return;
    if (!content) {
        setResult(EResult::Failed, "No content to download.");
        return;
    }
    if (!isDownloadTarget(content->savePath)) {
        std::string text = DownloadErrors::unsafeSavePath(content->savePath);
        contentLog(engine::LogSeverity::Error, text);
        setResult(EResult::Failed, std::move(text));
        return;
    }
    downloadedBytes = content->getDownloadedBytes();
    if (content->size != 0 && downloadedBytes > content->size) {
        // Longer than the whole file: no range can complete it, so it starts over.
        content->clear();
        downloadedBytes = 0;
    }
    if (downloadedBytes != 0 && downloadedBytes == content->size) {
        setResult(EResult::Success, std::string(DownloadErrors::NothingToDownload));
        progress = 1;
        return;
    }
    if (!handler) {
        setResult(EResult::Failed, "No download handler.");
        return;
    }
    content->status = DownloadContent::EStatus::Downloading;
    content->setTransfer(weak_from_this().lock());
    transferStarted_ = true;
    handler->onStart();
    // A handler that failed at once has completed the request already.
    if (!isDone()) moveTo(EState::Progressing);
}

void DownloadRequest::update() {
    if (handler) handler->update();
    if (updated.empty()) return;
    auto self = weak_from_this().lock();
    auto callbacks = updated;  // a callback may add or remove callbacks
    for (auto& callback : callbacks)
        if (callback) notifyGuarded([&] { callback(*this); });
}

void DownloadRequest::complete() {
    if (content) content->downloadedBytes = downloadedBytes;
    auto self = weak_from_this().lock();
    auto held = std::move(completed);
    completed.clear();
    for (auto& callback : held)
        if (callback) notifyGuarded([&] { callback(*this); });
}

void DownloadRequest::retry() {
    if (state() == EState::Progressing || state() == EState::Paused) return;
    Reset();
    transferStarted_ = false;
    Downloader::enqueue(weak_from_this().lock());
}

void DownloadRequest::waitForCompletion() {
    if (isDone()) return;
    if (state() == EState::Paused) unPause();
    if (state() == EState::Waiting) {
        // Another download writing the same file finishes first; this one then finds the
        // file complete (or resumes what the other left).
        while (content && content->isTransferredByOther(this)) {
            auto other = content->transfer();
            if (other->state() == EState::Paused) other->unPause();
            pollTransfers();
            other->update();
            if (!other->isDone()) pauseBriefly();
        }
        start();
    }
    while (!isDone()) {
        pollTransfers();
        update();
        if (!isDone()) pauseBriefly();
    }
}

void DownloadRequest::clear() {
    cancel();
    downloadedBytes = 0;
    progress = 0;
    bandwidth = 0;
    if (content) content->clear();
}

void DownloadRequest::sendRequest() { Downloader::enqueue(weak_from_this().lock()); }

void DownloadRequest::onGetDownloadSize(uint64_t size) {
    downloadSize = size;
    if (content) content->size = size;
}

void DownloadRequest::onReceiveBytes(uint64_t len, uint64_t preSize) {
    downloadedBytes += len;
    const uint64_t total = downloadSize != 0 ? downloadSize : preSize;
    if (total != 0)
        progress = std::min(1.0f, static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(total)));
    sampleBandwidth(len);
}

void DownloadRequest::prepareForReuse() {
    Reset();
    resetMeasurements();
    completed.clear();
    updated.clear();
    handler.reset();
    content.reset();
    transferStarted_ = false;
}

void DownloadRequest::onPause(bool paused) {
    if (!transferStarted_) {
        // Paused before it ever ran (a paused batch pauses its queued downloads too):
        // resuming is its real start, with the start's checks.
        if (!paused) {
            moveTo(EState::Waiting);
            start();
        }
        return;
    }
    if (handler) handler->onPause(paused);
}

void DownloadRequest::onCancel() {
    if (handler) handler->onCancel();
}

}  // namespace content
