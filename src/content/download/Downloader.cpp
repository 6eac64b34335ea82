#include "content/download/Downloader.h"

#include <utility>

#include <fmt/format.h>

#include "content/config/ContentLog.h"
#include "content/download/DownloadHandlerWeb.h"
#include "engine/testing/Reset.h"

namespace content {
namespace {

constexpr uint64_t kInlineHashLimit = 256 << 10;

Downloader::HandlerFactory webHandlerFactory() {
    return [](DownloadRequest& request) -> std::unique_ptr<IDownloadHandler> {
        return std::make_unique<DownloadHandlerWeb>(request);
    };
}

struct DownloaderState {
    std::deque<std::shared_ptr<DownloadRequest>> queue;
    std::vector<std::shared_ptr<DownloadRequest>> progressing;
    Downloader::HandlerFactory createHandler = webHandlerFactory();
    uint8_t maxDownloads = 3;
    uint8_t maxRetryTimes = 2;
    bool simulationMode = false;
    bool paused = false;
    uint64_t inlineHashLimit = kInlineHashLimit;
    std::function<void()> updateBatches;
    std::function<void()> cancelBatches;
};

DownloaderState& state() {
    // Never destroyed: downloads may still be released while the process exits.
    static auto* state = [] {
        auto* created = new DownloaderState();
        engine::addResetHook([created] {
            // Moved out first: destroying requests may reach the downloader again.
            DownloaderState discarded = std::move(*created);
            *created = DownloaderState();
            for (auto& request : discarded.queue) request->queued = false;
            for (auto& request : discarded.progressing) request->running = false;
        });
        return created;
    }();
    return *state;
}

}  // namespace

void Downloader::enable() { instance()->setEnabled(true); }

std::shared_ptr<DownloadRequest> Downloader::downloadAsync(std::shared_ptr<DownloadContent> content) {
    auto request = pool().take();
    request->prepareForReuse();
    request->content = std::move(content);
    enqueue(request);
    const auto& factory = state().createHandler;
    request->handler = factory ? factory(*request) : nullptr;
    return request;
}

void Downloader::enqueue(std::shared_ptr<DownloadRequest> request) {
    if (!request || request->queued) return;
    request->queued = true;
    state().queue.push_back(std::move(request));
}

void Downloader::pause() {
    auto& s = state();
    if (s.paused) return;
    auto running = s.progressing;  // pausing runs no callbacks, but stay safe against changes
    for (auto& request : running) request->pause();
    s.paused = true;
}

void Downloader::unPause() {
    auto& s = state();
    if (!s.paused) return;
    auto running = s.progressing;
    for (auto& request : running) request->unPause();
    s.paused = false;
}

bool Downloader::paused() { return state().paused; }
bool Downloader::isDownloading() { return !state().queue.empty() || !state().progressing.empty(); }

uint8_t Downloader::maxDownloads() { return state().maxDownloads; }
void Downloader::setMaxDownloads(uint8_t value) { state().maxDownloads = value; }
uint8_t Downloader::maxRetryTimes() { return state().maxRetryTimes; }
void Downloader::setMaxRetryTimes(uint8_t value) { state().maxRetryTimes = value; }
bool Downloader::simulationMode() { return state().simulationMode; }
void Downloader::setSimulationMode(bool on) { state().simulationMode = on; }
const Downloader::HandlerFactory& Downloader::createHandler() { return state().createHandler; }
void Downloader::setCreateHandler(HandlerFactory factory) {
    state().createHandler = factory ? std::move(factory) : webHandlerFactory();
}
uint64_t Downloader::inlineHashLimit() { return state().inlineHashLimit; }
void Downloader::setInlineHashLimit(uint64_t bytes) { state().inlineHashLimit = bytes; }

void Downloader::setBatchHooks(std::function<void()> updateAll, std::function<void()> cancelAll) {
    state().updateBatches = std::move(updateAll);
    state().cancelBatches = std::move(cancelAll);
}

const std::deque<std::shared_ptr<DownloadRequest>>& Downloader::queue() { return state().queue; }
const std::vector<std::shared_ptr<DownloadRequest>>& Downloader::progressing() { return state().progressing; }

ObjectPool<DownloadRequest>& Downloader::pool() {
    static auto* pool = new ObjectPool<DownloadRequest>();
    return *pool;
}

void Downloader::runFrame() {
    auto& s = state();
    if (s.paused) return;

    size_t next = 0;
    while (next < s.queue.size() && (s.maxDownloads == 0 || s.progressing.size() < s.maxDownloads)) {
        auto request = s.queue[next];
        if (request->status == DownloadRequestBase::EStatus::Wait && request->content &&
            request->content->isTransferredByOther(request.get())) {
            ++next;  // stays queued, in its place, until the other download of its file ends
            continue;
        }
        s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(next));
        request->queued = false;
        if (request->status == DownloadRequestBase::EStatus::Wait) request->start();
        // A retried request may still be in the running list from its last attempt.
        if (!request->running) {
            request->running = true;
            s.progressing.push_back(std::move(request));
        }
    }

    for (size_t i = 0; i < s.progressing.size();) {
        auto request = s.progressing[i];
        if (request->isDone()) {
            s.progressing.erase(s.progressing.begin() + static_cast<std::ptrdiff_t>(i));
            request->running = false;
            completeRequest(request);
        } else {
            request->update();
            ++i;
        }
    }

    if (s.updateBatches) s.updateBatches();
}

void Downloader::completeRequest(const std::shared_ptr<DownloadRequest>& request) {
    // The outcome it completed with decides, whatever its callbacks do with it afterwards.
    const auto outcome = request->result;
    request->complete();
    switch (outcome) {
        case DownloadRequestBase::EResult::Success:
        case DownloadRequestBase::EResult::Cancelled:
            request->updated.clear();
            pool().put(request);
            break;
        case DownloadRequestBase::EResult::Failed: break;  // its owner may retry it
        case DownloadRequestBase::EResult::Default:
            contentLog(engine::LogSeverity::Error, fmt::format("Invalid download status {0}", content::toString(request->status)));
            break;
    }
}

void Downloader::onDestroy() {
    if (isRegisteredInstance()) {
        auto& s = state();
        auto running = std::move(s.progressing);
        s.progressing.clear();
        auto waiting = std::move(s.queue);
        s.queue.clear();
        for (auto& request : running) {
            request->running = false;
            request->cancel();
        }
        for (auto& request : waiting) request->queued = false;
        if (s.cancelBatches) s.cancelBatches();
    }
    host::ContentSingletonComponent<Downloader>::onDestroy();
}

}  // namespace content
