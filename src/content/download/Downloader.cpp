/*
 * Moves download requests from a waiting queue to a list of running ones and on to completion, one
 * pass per frame. downloadAsync takes a request from the pool, queues it and gives it a handler;
 * runFrame later starts it, advances it and, once it has an outcome, completes it and may return
 * it to the pool. The queue, running list and settings sit in one state object shared by the
 * static functions, with the pool owned separately. Each request's slot has to change together
 * with the list that holds it, because enqueue and runFrame trust the slot rather than search the
 * lists.
 */
#include "content/download/Downloader.h"

#include <algorithm>
#include <utility>

#include "content/ContentParts.h"
#include "content/download/DownloadHandlerWeb.h"

namespace content {

// Defined here alone: no other file can make one, so only the downloader's transitions
// (below) move a request between its lists.
class DownloaderSlotKey {};

namespace {

// 256 << 10 is 262,144 bytes.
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

    DownloaderState() = default;
    // The destructor below suppresses the implicit moves, so they are asked for here. Declaring
    // them also rules out copies, which would leave two states listing the same requests.
    DownloaderState(DownloaderState&&) = default;
    DownloaderState& operator=(DownloaderState&&) = default;
    // A download kept elsewhere outlives the downloader: it is no longer queued or running.
    ~DownloaderState() {
        for (auto& request : queue) request->setSlot({}, DownloadRequest::ESlot::None);
        for (auto& request : progressing) request->setSlot({}, DownloadRequest::ESlot::None);
    }
};

// constinit has this initialised at compile time, so it does not depend on the order in which
// static objects of other files are constructed.
constinit engine::Owned<DownloaderState> owned{"the downloader", "content::ContentRuntime"};
DownloaderState& state() { return owned.current(); }

constinit engine::Owned<ObjectPool<DownloadRequest>> ownedPool{"the download request pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::downloader() { return owned.create(); }
engine::OwnedPart parts::downloadRequestPool() { return ownedPool.create(); }

void Downloader::enable() { instance()->setEnabled(true); }

std::shared_ptr<DownloadRequest> Downloader::downloadAsync(std::shared_ptr<DownloadContent> content) {
    auto request = pool().take();
    // Wipes callbacks, outcome, handler and content left by earlier use, so it has to come before
    // the new content is set.
    request->prepareForReuse();
    request->content = std::move(content);
    enqueue(request);
    const auto& factory = state().createHandler;
    // The factory runs after the content is set, so a handler can read it while being built.
    // Queueing first is fine, as enqueue starts nothing: start() is reached from a later runFrame
    // or a blocking wait.
    request->handler = factory ? factory(*request) : nullptr;
    return request;
}

void Downloader::enqueue(std::shared_ptr<DownloadRequest> request) {
    if (!request) return;
    switch (request->slot()) {
        case DownloadRequest::ESlot::Queued: return;  // stays where it is
        // The by-value parameter keeps the request alive while the running list drops its
        // reference. It then joins the end of the queue like a new one.
        case DownloadRequest::ESlot::Running: leaveRunning(*request); break;  // retried before it was completed
        case DownloadRequest::ESlot::None: break;
    }
    state().queue.push_back(request);
    setSlot(*request, DownloadRequest::ESlot::Queued);
}

void Downloader::pause() {
    auto& s = state();
    if (s.paused) return;
    auto running = s.progressing;  // pausing runs no callbacks, but stay safe against changes
    // Queued requests are not touched; they wait because runFrame returns early. Finished ones
    // still in the list ignore the call and are completed after the resume.
    for (auto& request : running) request->pause();
    s.paused = true;
}

void Downloader::unPause() {
    auto& s = state();
    if (!s.paused) return;
    // A copy is walked because resuming a request that was paused before it ever ran calls its
    // start(), which may reach code that changes the list.
    auto running = s.progressing;
    for (auto& request : running) request->unPause();
    s.paused = false;
}

bool Downloader::paused() { return state().paused; }
bool Downloader::isDownloading() { return !state().queue.empty() || !state().progressing.empty(); }

uint8_t Downloader::maxDownloads() { return state().maxDownloads; }
// Lowering the limit stops nothing that runs: going from 3 to 1 with three running, no queued
// request starts until all three have left the list.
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

// Both hooks may be empty and are tested before each call. The update hook does not run while the
// downloader is paused, since runFrame returns before reaching it.
void Downloader::setBatchHooks(std::function<void()> updateAll, std::function<void()> cancelAll) {
    state().updateBatches = std::move(updateAll);
    state().cancelBatches = std::move(cancelAll);
}

// These are the live containers, so a loop that may enqueue, retry or complete requests should
// walk a copy.
const std::deque<std::shared_ptr<DownloadRequest>>& Downloader::queue() { return state().queue; }
const std::vector<std::shared_ptr<DownloadRequest>>& Downloader::progressing() { return state().progressing; }

ObjectPool<DownloadRequest>& Downloader::pool() { return ownedPool.current(); }

void Downloader::runFrame() {
    auto& s = state();
    if (s.paused) return;

    size_t next = 0;
    // With a limit of 3, one running and A, B, C queued, where A's file is being written by
    // another download, A is passed over, B and C start, and A stays at the front.
    while (next < s.queue.size() && (s.maxDownloads == 0 || s.progressing.size() < s.maxDownloads)) {
        auto request = s.queue[next];
        // Only a Waiting request is held back. One cancelled in the queue moves on and is
        // completed in the walk below; a paused one moves on unstarted and takes up a place until
        // it is resumed.
        if (request->state() == DownloadRequestBase::EState::Waiting && request->content &&
            request->content->isTransferredByOther(request.get())) {
            ++next;  // stays queued, in its place, until the other download of its file ends
            continue;
        }
        s.queue.erase(s.queue.begin() + static_cast<std::ptrdiff_t>(next));
        s.progressing.push_back(request);
        setSlot(*request, DownloadRequest::ESlot::Running);
        // start() can finish at once, for example when the file is already complete. The walk
        // below then completes it in this same pass, but its place is filled only in the next
        // frame.
        if (request->state() == DownloadRequestBase::EState::Waiting) request->start();
    }

    // Callbacks may complete or retry other running requests: walk what ran when the pass began.
    const auto running = s.progressing;
    for (const auto& request : running) {
        if (request->slot() != DownloadRequest::ESlot::Running) continue;  // left during this pass
        if (request->isDone()) {
            // Leaves the list before its callbacks run, so a retry() from a callback finds slot
            // None and simply queues it. Done afterwards, this would reset the slot of a request
            // already queued again.
            leaveRunning(*request);
            completeRequest(request);
        } else {
            // A request that finishes during this call is completed by the next pass.
            request->update();
        }
    }

    if (s.updateBatches) s.updateBatches();
}

void Downloader::setSlot(DownloadRequest& request, DownloadRequest::ESlot slot) { request.setSlot({}, slot); }

void Downloader::leaveRunning(DownloadRequest& request) {
    auto& list = state().progressing;
    // The caller must hold its own reference, because erasing may drop the list's last one before
    // the slot is written.
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.get() == &request; });
    if (found != list.end()) list.erase(found);
    setSlot(request, DownloadRequest::ESlot::None);
}

void Downloader::completeRequest(const std::shared_ptr<DownloadRequest>& request) {
    // The outcome it completed with decides, whatever its callbacks do with it afterwards.
    const auto outcome = request->result();
    request->complete();
    // A failed one stays out of the pool: its owner may retry it.
    if (outcome == DownloadRequestBase::EResult::Success || outcome == DownloadRequestBase::EResult::Cancelled) {
        // complete() has already dropped the completion callbacks; these go too, so that a pooled
        // request does not keep alive what they captured.
        request->updated.clear();
        pool().put(request);
    }
}

void Downloader::onDestroy() {
    if (isRegisteredInstance()) {
        auto& s = state();
        // Both lists are emptied before anything is cancelled, so code reached from cancel() sees
        // no running or queued downloads. The clear() calls are needed because a moved-from
        // container is not guaranteed to be empty.
        auto running = std::move(s.progressing);
        s.progressing.clear();
        auto waiting = std::move(s.queue);
        s.queue.clear();
        for (auto& request : running) {
            setSlot(*request, DownloadRequest::ESlot::None);
            request->cancel();
        }
        // Waiting requests only lose their slot and keep their state; they are not cancelled.
        for (auto& request : waiting) setSlot(*request, DownloadRequest::ESlot::None);
        if (s.cancelBatches) s.cancelBatches();
    }
    host::ContentSingletonComponent<Downloader>::onDestroy();
}

}  // namespace content
