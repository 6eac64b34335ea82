#pragma once
// One file's download: a pooled request that the Downloader runs through its handler. It is
// resumed from a partial file, verified by size and MD5 when the transfer ends, and reports
// progress and bandwidth.
//
// Requests are made by Downloader::downloadAsync and owned through std::shared_ptr. One
// that completes with Success or Cancelled goes back to the downloader's pool while its
// owner may still hold it; the pool hands it out again only once nobody else holds it, so
// an owner always reads its own outcome. A failed one stays out of the pool: its owner may
// retry() it.
//
// Where a request is with the downloader is its slot, which only the downloader's own
// transitions change, together with its queue and running list (a request is in the list
// its slot names and in no other):
//
//     None ──enqueue──> Queued ──start phase──> Running ──completed──> None
//                                                  └──retried before completed: stays, restarts
//
// The slot is apart from the lifecycle state because the two are independent: a queued
// request can be paused (with its batch) or cancelled before its turn, and it is completed
// by the downloader only once it has reached the running list.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequestBase.h"
#include "content/download/IDownloadHandler.h"

namespace content {

// Only the downloader can make one, so only it moves a request between its lists.
class DownloaderSlotKey;

class DownloadRequest final : public DownloadRequestBase, public std::enable_shared_from_this<DownloadRequest> {
public:
    using Callback = std::function<void(DownloadRequest&)>;

    std::unique_ptr<IDownloadHandler> handler;
    // Run at completion: each completion runs (and drops) the callbacks held when it began.
    std::vector<Callback> completed;
    // Run after each update.
    std::vector<Callback> updated;
    std::shared_ptr<DownloadContent> content;

    const std::string& url() const;
    const std::string& savePath() const;

    // Measures the partial file. One already of the expected size finishes at once with
    // Success and "Nothing to download." (not hashed); otherwise the handler starts. A save
    // path outside the download directory and the temporary cache fails at once, writing
    // nothing; a partial file longer than the expected size cannot be resumed and is
    // deleted first. Nothing when already Progressing.
    void start();
    // The handler's update, then the `updated` callbacks.
    void update();
    // Copies downloadedBytes into the content, then runs the `completed` callbacks.
    void complete();
    // A finished request goes back to Wait in the downloader's queue (progress and
    // bandwidth stay). Nothing while its transfer runs or while it is already queued.
    void retry() override;
    // Blocks the main thread until Completed, starting the request if it waits and
    // resuming it if it is paused.
    void waitForCompletion();
    // cancel(), zero bytes, progress and bandwidth, and delete the content's file.
    void clear();
    // Handed to the downloader again.
    void sendRequest();

    // For handlers.
    // The transfer is open (again): Progressing.
    void onTransferOpened() { moveTo(EState::Progressing); }
    void onGetDownloadSize(uint64_t size);
    // `len` more bytes arrived; progress against downloadSize, else `preSize`.
    void onReceiveBytes(uint64_t len, uint64_t preSize);
    using DownloadRequestBase::beginBandwidthSample;

    enum class ESlot : uint8_t { None, Queued, Running };
    // Which of the downloader's lists holds the request.
    ESlot slot() const { return slot_; }
    void setSlot(const DownloaderSlotKey&, ESlot slot) { slot_ = slot; }

    // A pooled object taken for new work: forgets its old owner's callbacks, outcome and
    // measurements.
    void prepareForReuse();

protected:
    void onPause(bool paused) override;
    void onCancel() override;

private:
    bool transferStarted_ = false;  // the handler has been started for this attempt
    ESlot slot_ = ESlot::None;
};

}  // namespace content
