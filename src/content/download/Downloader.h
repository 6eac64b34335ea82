#pragma once
// The downloader: runs queued downloads, at most maxDownloads (3) at once, once per frame
// while enabled. The queue as a whole can be paused and resumed. It never retries by itself;
// callers decide (bundle loading, the version request, download batches), with
// maxRetryTimes as their limit.
//
// Frame: nothing while paused. Otherwise start waiting requests in queue order while fewer
// than maxDownloads run (a request whose content another running download is writing waits
// its turn in the queue); then walk the running ones in start order, as they were when the
// walk began (callbacks may complete or retry others): a finished one is removed and
// completed (its callbacks run; with Success or Cancelled it goes back to the pool), the
// others are advanced. Then the download batches advance.
//
// The queue and the running list change only together with a request's slot (see
// DownloadRequest.h): None -> Queued (enqueue) -> Running (start phase) -> None (completed);
// a running request retried before it was completed moves back to the queue's end.
//
// The state belongs to the content system's owner (content::ContentRuntime); the component
// only drives it. Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "content/download/DownloadContent.h"
#include "content/download/DownloadRequest.h"
#include "content/download/IDownloadHandler.h"
#include "content/request/ObjectPool.h"
#include "host/single/SingletonComponent.h"

namespace content {

class Downloader : public host::ContentSingletonComponent<Downloader> {
public:
    static constexpr const char* kTypeName = "Downloader";

    using HandlerFactory = std::function<std::unique_ptr<IDownloadHandler>(DownloadRequest&)>;

    // Switches the per-frame pass on (the single instance is created on first use).
    static void enable();

    // A request for `content` from the pool (or a new one), zeroed, with a fresh handler,
    // appended to the queue.
    static std::shared_ptr<DownloadRequest> downloadAsync(std::shared_ptr<DownloadContent> content);
    // Appends to the queue (once: a request already queued stays where it is; a running one
    // not yet completed leaves the running list).
    static void enqueue(std::shared_ptr<DownloadRequest> request);

    // Pauses every running download (their transfers are aborted) and stops the frame pass.
    static void pause();
    // Resumes them from their files' lengths.
    static void unPause();
    static bool paused();
    // Whether any download is queued or running.
    static bool isDownloading();

    static uint8_t maxDownloads();  // 0: unlimited
    static void setMaxDownloads(uint8_t value);
    static uint8_t maxRetryTimes();
    static void setMaxRetryTimes(uint8_t value);
    // URLs are local file paths (development).
    static bool simulationMode();
    static void setSimulationMode(bool on);
    static const HandlerFactory& createHandler();
    // Null restores the web handler.
    static void setCreateHandler(HandlerFactory factory);
    // A file that its transfer did not write from the start (a resumed one) is hashed whole
    // when the transfer ends: at once on the main thread up to this many bytes (256 KiB),
    // by a worker thread above, so that verifying a big file never stalls a frame.
    static uint64_t inlineHashLimit();
    static void setInlineHashLimit(uint64_t bytes);

    // Download batches hook in here: `updateAll` runs at the end of every frame pass,
    // `cancelAll` when the component is destroyed.
    static void setBatchHooks(std::function<void()> updateAll, std::function<void()> cancelAll);

    static const std::deque<std::shared_ptr<DownloadRequest>>& queue();
    static const std::vector<std::shared_ptr<DownloadRequest>>& progressing();
    static ObjectPool<DownloadRequest>& pool();

    // One frame's pass; the component runs it once per frame.
    static void runFrame();

protected:
    void update() override { runFrame(); }
    // The registered instance cancels every running download and empties the queue.
    void onDestroy() override;

private:
    static void completeRequest(const std::shared_ptr<DownloadRequest>& request);
    // The only writer of a request's slot: each call goes with the list change it names.
    static void setSlot(DownloadRequest& request, DownloadRequest::ESlot slot);
    static void leaveRunning(DownloadRequest& request);
};

}  // namespace content
