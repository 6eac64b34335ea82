#pragma once
// Many files downloaded as one unit: one progress, one bandwidth, one result. The batch
// hands its contents to the Downloader (at most three transfers at once) and, once every
// download still unfinished has failed, retries those as a group, at most
// Downloader::maxRetryTimes() times and only while the device reports a network. Then it
// fails with "Failed to download {n} files." (the single downloads' own texts are not
// copied in).
//
// Before it sends or retries anything the batch checks the free space: when the bytes still
// to fetch would leave less than TransferLimits::freeSpaceMarginBytes free, sending (or an
// owner's retry) fails at once with "Not enough free space: ..." and a group retry is not
// made (the batch then fails as above, the reason logged).
//
// Batches are pooled; one that completes with Success or Cancelled goes back to the pool
// while its owner may still hold it, and is handed out again only once nobody else holds
// it, so an owner always reads its own outcome. A failed one stays out: its owner may
// retry() it.
//
// The running batches advance at the end of every downloader frame (updateAll) and are
// cancelled with the downloader (cancelAll). Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequest.h"
#include "content/download/DownloadRequestBase.h"
#include "content/request/ObjectPool.h"

namespace content {

class DownloadRequestBatch final : public DownloadRequestBase,
                                   public std::enable_shared_from_this<DownloadRequestBatch> {
public:
    using Callback = std::function<void(DownloadRequestBatch&)>;

    // The batch's contents by URL.
    std::map<std::string, std::shared_ptr<DownloadContent>> contents;
    // Run once per completion (each completion drops the callbacks it ran).
    std::vector<Callback> completed;
    // Run after each update.
    std::vector<Callback> updated;

    // An idle batch from the pool, emptied, or a new one.
    static std::shared_ptr<DownloadRequestBatch> create();

    // Registers and queues a content; one whose URL the batch already holds is ignored.
    void addContent(std::shared_ptr<DownloadContent> content);
    // Hands every queued content to the downloader and starts running.
    void sendRequest();
    // Retries every download not yet successful (and sends what is still queued); the group
    // retry count stays.
    void retry() override;
    // Empties the batch: cancels and clears its downloads (deleting their partial files) and
    // clears every content (deleting its file).
    void clear();

    const std::vector<std::shared_ptr<DownloadRequest>>& working() const { return _working; }
    uint8_t retryTimes() const { return _retryTimes; }

    // Advances every running batch; finished ones leave the list and are completed.
    static void updateAll();
    // Cancels every running batch (without completing it), empties the list and the pool.
    static void cancelAll();
    static const std::vector<std::shared_ptr<DownloadRequestBatch>>& progressing();
    static ObjectPool<DownloadRequestBatch>& pool();

protected:
    void onPause(bool paused) override;
    void onCancel() override;

private:
    // One step; false once the batch has finished.
    bool update();
    void complete();
    void prepareForReuse();
    void joinProgressing();
    void sendQueued();
    void forgetOutcome();
    void retryUnsuccessful();
    // Why the disk cannot take what is still to fetch; empty when it can.
    std::string spaceRefusal();
    // Fails the batch at once when the disk cannot take it.
    bool refusedForSpace();

    std::vector<std::shared_ptr<DownloadRequest>> _working;
    std::deque<std::shared_ptr<DownloadContent>> _queue;
    uint8_t _retryTimes = 0;
    uint64_t _successDownloadedBytes = 0;
};

}  // namespace content
