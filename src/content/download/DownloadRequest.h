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
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequestBase.h"
#include "content/download/IDownloadHandler.h"

namespace content {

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
    void onGetDownloadSize(uint64_t size);
    // `len` more bytes arrived; progress against downloadSize, else `preSize`.
    void onReceiveBytes(uint64_t len, uint64_t preSize);
    using DownloadRequestBase::beginBandwidthSample;

    // Downloader bookkeeping: in its queue, in its running list.
    bool queued = false;
    bool running = false;

    // A pooled object taken for new work: forgets its old owner's callbacks, outcome and
    // measurements.
    void prepareForReuse();

protected:
    void onPause(bool paused) override;
    void onCancel() override;

private:
    bool transferStarted_ = false;  // the handler has been started for this attempt
};

}  // namespace content
