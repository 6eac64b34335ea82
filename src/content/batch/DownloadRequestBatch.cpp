/*
 * Runs groups of downloads as single units and keeps the running ones in a shared list. Contents
 * are queued first; sending checks the disk, turns the queue into working downloads and marks the
 * batch as progressing. Each updateAll pass then sums up bytes and bandwidth, drops successful
 * downloads, and decides between waiting, a group retry and a final result. A finished batch
 * leaves the list before its completion callbacks run, so a callback may start it again.
 */
#include "content/batch/DownloadRequestBatch.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "content/ContentParts.h"
#include "content/config/ContentLog.h"
#include "content/config/TransferLimits.h"
#include "content/download/ContentPathGuard.h"
#include "content/download/DownloadErrors.h"
#include "content/download/Downloader.h"
#include "engine/app/Application.h"
#include "engine/file/Disk.h"
#include "engine/log/Log.h"

namespace content {
namespace {

using BatchList = std::vector<std::shared_ptr<DownloadRequestBatch>>;

constinit engine::Owned<BatchList> owned{"the download batches", "content::ContentRuntime"};
BatchList& progressingBatches() { return owned.current(); }

bool isProgressing(const DownloadRequestBatch* batch) {
    const auto& list = progressingBatches();
    return std::any_of(list.begin(), list.end(), [batch](const auto& item) { return item.get() == batch; });
}

void removeFromProgressing(const DownloadRequestBatch* batch) {
    auto& list = progressingBatches();
    auto found = std::find_if(list.begin(), list.end(), [batch](const auto& item) { return item.get() == batch; });
    if (found != list.end()) list.erase(found);
}

// Listeners are notifications: one that throws must not keep the others from hearing, nor
// stop the downloader's frame half-way.
template <class Callbacks>
void notify(const Callbacks& callbacks, DownloadRequestBatch& batch) {
    for (const auto& callback : callbacks) {
        if (!callback) continue;
        engine::Log::guarded([&] { callback(batch); }, "unknown exception in a download batch callback");
    }
}

bool networkReachable() {
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

constinit engine::Owned<ObjectPool<DownloadRequestBatch>> ownedPool{"the download batch pool", "content::ContentRuntime"};

}  // namespace

engine::OwnedPart parts::downloadBatches() { return owned.create(); }
engine::OwnedPart parts::downloadBatchPool() { return ownedPool.create(); }

// The pooled object still has the contents, callbacks and counters of its last run, so it is
// emptied before being handed out.
std::shared_ptr<DownloadRequestBatch> DownloadRequestBatch::create() {
    auto batch = pool().take();
    batch->prepareForReuse();
    return batch;
}

void DownloadRequestBatch::prepareForReuse() {
    contents.clear();
    completed.clear();
    updated.clear();
    _working.clear();
    _queue.clear();
    _retryTimes = 0;
    _successDownloadedBytes = 0;
    Reset();
    resetMeasurements();
}

void DownloadRequestBatch::addContent(std::shared_ptr<DownloadContent> content) {
    // The URL is the key: a second content with the same URL is neither queued nor added to the
    // byte totals.
    if (!content || contents.count(content->url) != 0) return;
    contents.emplace(content->url, content);
    downloadedBytes += content->downloadedBytes;
    downloadSize += content->size;
    _queue.push_back(std::move(content));
}

// Does nothing for a batch already listed, so the send and retry paths can both call it without
// the batch being updated twice in a pass.
void DownloadRequestBatch::joinProgressing() {
    if (!isProgressing(this)) progressingBatches().push_back(shared_from_this());
}

// Joining the list comes before the space check because a refused batch must be listed for the
// next updateAll pass to complete it. The retry count restarts here, unlike in retry().
void DownloadRequestBatch::sendRequest() {
    joinProgressing();
    forgetOutcome();
    _retryTimes = 0;
    beginBandwidthSample();
    if (refusedForSpace()) return;
    sendQueued();
    moveTo(EState::Progressing);
}

void DownloadRequestBatch::sendQueued() {
    while (!_queue.empty()) {
        auto content = std::move(_queue.front());
        _queue.pop_front();
        _working.push_back(Downloader::downloadAsync(std::move(content)));
    }
}

void DownloadRequestBatch::retry() {
    joinProgressing();
    forgetOutcome();
    if (refusedForSpace()) return;
    retryUnsuccessful();
}

// Expects the space check to have been made by the caller. Successful downloads have normally left
// the working list by now, so what remains is what still needs fetching.
void DownloadRequestBatch::retryUnsuccessful() {
    error.clear();
    for (auto& download : _working) download->retry();
    sendQueued();  // left queued by a send the disk refused
    beginBandwidthSample();
    moveTo(EState::Progressing);
    joinProgressing();
}

std::string DownloadRequestBatch::spaceRefusal() {
    // The bytes still to fetch, by the directory they go to.
    std::map<std::string, uint64_t> needed;
    for (const auto& [url, content] : contents) {
        if (content->status == DownloadContent::EStatus::Downloaded) continue;
        const uint64_t present = content->getDownloadedBytes();
        const std::string root = downloadRootOf(content->savePath);
        // The comparison also guards the unsigned subtraction: with size 0 and 50 bytes present it
        // would wrap to a huge number.
        if (!root.empty() && content->size > present) needed[root] += content->size - present;
    }
    const uint64_t margin = transferLimits().freeSpaceMarginBytes;
    for (const auto& [root, bytes] : needed) {
        const auto free = engine::disk::freeBytes(root);
        // With 300 bytes needed, a margin of 100 and 350 free, 350 < 400 refuses. When the free
        // space cannot be read, the directory is not refused.
        if (free && *free < bytes + margin) return DownloadErrors::notEnoughSpace(bytes, margin, *free);
    }
    return {};
}

void DownloadRequestBatch::forgetOutcome() {
    // Sent or retried once finished: a new run, which may end with another outcome.
    if (isDone()) moveTo(EState::Waiting);
}

bool DownloadRequestBatch::refusedForSpace() {
    std::string refusal = spaceRefusal();
    if (refusal.empty()) return false;
    contentLog(engine::LogSeverity::Error, refusal);
    // Completed now; the next pass of the batches completes it.
    setResult(EResult::Failed, std::move(refusal));
    return true;
}

void DownloadRequestBatch::onPause(bool paused) {
    // Only downloads whose state differs from the wanted one are touched. Resuming the batch also
    // resumes a download that was paused on its own.
    for (auto& download : _working) {
        if (paused && download->state() != EState::Paused) download->pause();
        else if (!paused && download->state() == EState::Paused) download->unPause();
    }
}

void DownloadRequestBatch::onCancel() {
    auto downloads = _working;  // cancelling runs no callbacks, but stay safe against changes
    for (auto& download : downloads) download->cancel();
}

void DownloadRequestBatch::clear() {
    _queue.clear();
    // The working list is emptied before the downloads are cleared, and the downloads are cleared
    // before the contents they were fetching.
    auto downloads = std::move(_working);
    _working.clear();
    for (auto& download : downloads) download->clear();
    for (auto& [url, content] : contents) content->clear();
    contents.clear();
    error.clear();
    progress = 0;
    _successDownloadedBytes = 0;
    bandwidth = 0;
    moveTo(EState::Waiting);
    downloadedBytes = 0;
}

bool DownloadRequestBatch::update() {
    // A paused batch returns true to stay listed; otherwise updateAll would remove and complete
    // it.
    if (state() == EState::Paused) return true;
    // Reached by a batch that was refused for space or cancelled since the last pass. Returning
    // false lets updateAll run its completion callbacks.
    if (state() != EState::Progressing) return false;

    // Summed afresh at each step, so a content whose size changes after it was added still counts
    // correctly.
    uint64_t total = 0;
    for (const auto& [url, content] : contents) total += content->size;
    downloadSize = total;
    uint64_t rate = 0;
    for (const auto& download : _working) rate += download->bandwidth;
    bandwidth = rate;

    // A download that ended without success (failed, or cancelled from elsewhere) holds the
    // batch only until the others have finished; then the group retries or gives up.
    size_t unsuccessful = 0;
    uint64_t pendingBytes = 0;
    for (size_t i = 0; i < _working.size();) {
        const auto& download = _working[i];
        if (download->state() == EState::Succeeded) {
            // The bytes move into the running sum before the download leaves the list, so the
            // batch's total does not drop. The erase shifts the next download into index i, so i
            // stays put, and the download reference must not be used afterwards.
            _successDownloadedBytes += download->downloadedBytes;
            _working.erase(_working.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Counted once the downloader has completed it too: retried before that, it would
        // still be in the downloader's running list.
        if (download->isDone() && download->slot() == DownloadRequest::ESlot::None) ++unsuccessful;
        pendingBytes += download->downloadedBytes;
        ++i;
    }
    downloadedBytes = pendingBytes + _successDownloadedBytes;
    // With 300 bytes from finished downloads, 100 from pending ones and a size of 800, progress is
    // 0.5. Bytes beyond the expected size are capped at 1. With a total size of 0 the bar stays at
    // 0 until no download is left.
    if (downloadSize != 0)
        progress = std::min(1.0f, static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(downloadSize)));
    else
        progress = _working.empty() ? 1.0f : 0.0f;
    if (!updated.empty()) {
        auto self = shared_from_this();
        // Iterating over a copy lets a callback add to or clear the updated list while it is being
        // walked.
        auto callbacks = updated;
        notify(callbacks, *this);
    }

    // With three downloads left and two unsuccessful, 2 < 3 keeps the batch waiting for the third.
    // An empty working list passes through to success, which is also how a batch sent without
    // contents ends.
    if (unsuccessful < _working.size()) return true;
    if (unsuccessful > 0) {
        // With a maximum of 3, retries are made at counts 0, 1 and 2, so the fourth unsuccessful
        // round fails the batch. Without a network it fails at once and uses up no retry.
        if (networkReachable() && _retryTimes < Downloader::maxRetryTimes()) {
            std::string refusal = spaceRefusal();
            if (refusal.empty()) {
                retryUnsuccessful();
                ++_retryTimes;
                return true;
            }
            contentLog(engine::LogSeverity::Error, refusal + ": no retry");
        }
        // The number reported is that of the downloads still unsuccessful, not of all contents.
        setResult(EResult::Failed, DownloadErrors::failedToDownload(unsuccessful));
        return false;
    }
    setResult(EResult::Success);
    return false;
}

void DownloadRequestBatch::complete() {
    auto self = shared_from_this();
    // Taking the callbacks out first makes each run once; one added meanwhile waits for the next
    // completion.
    auto held = std::move(completed);
    completed.clear();
    notify(held, *this);
    // The state is read after the callbacks, so a batch that one of them has sent again is not put
    // into the pool while running.
    if (state() == EState::Succeeded || state() == EState::Cancelled) pool().put(self);
}

void DownloadRequestBatch::updateAll() {
    // A batch sent during the pass (from a callback) joins at the next one.
    auto snapshot = progressingBatches();
    // The snapshot also keeps each batch alive when it is taken off the list during the pass.
    for (auto& batch : snapshot) {
        if (!isProgressing(batch.get())) continue;  // left the list during this pass
        if (batch->update()) continue;
        // Removal must come before complete(): a callback that retries the batch lists it again,
        // and removing it afterwards would leave it running without updates.
        removeFromProgressing(batch.get());
        batch->complete();
    }
}

void DownloadRequestBatch::cancelAll() {
    // The batches are taken off the list before any is cancelled, and the local vector keeps them
    // alive until all have been.
    auto batches = std::move(progressingBatches());
    progressingBatches().clear();
    for (auto& batch : batches) batch->cancel();
    pool().clear();
}

const std::vector<std::shared_ptr<DownloadRequestBatch>>& DownloadRequestBatch::progressing() {
    return progressingBatches();
}

ObjectPool<DownloadRequestBatch>& DownloadRequestBatch::pool() { return ownedPool.current(); }

}  // namespace content
