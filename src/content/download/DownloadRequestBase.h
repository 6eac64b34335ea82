#pragma once
// The base of single downloads and download batches: one lifecycle state, bytes, progress
// and bandwidth, pause and cancel.
//
// The state is the one source of `status` and `result`, so that the two can never disagree
// (a completed download without an outcome, a paused one with a result). Every change goes
// through moveTo, which refuses the moves the lifecycle has no arrow for:
//
//     Waiting ──> Progressing <──> Paused     Waiting ──> Paused: paused before it ran
//        └────────────┴──────────────┴──> Succeeded | Failed | Cancelled   (Completed)
//
//     any ──> Waiting     reset (Reset, retry, clear, reuse): the only way out of an outcome
//     any ──> Cancelled   cancel always wins, an outcome included
//
// An outcome stands until a reset: a finished download is never paused, resumed or given
// another outcome. Staying put is always allowed (a failure may fail again with a new
// reason).
//
// Bandwidth is measured in samples of about one second on the engine's real-time clock:
// bytes received in the sample divided by the milliseconds it has run (whole bytes per
// millisecond, times 1000).
//
// A frame-driven routine can `co_await` a download: it waits while the status is not
// Completed. Main thread only.
#include <cstdint>
#include <string>

namespace content {

class DownloadRequestBase {
public:
    enum class EStatus : int32_t { Wait = 0, Progressing = 1, Paused = 2, Completed = 3 };
    enum class EResult : int32_t { Default = 0, Success = 1, Failed = 2, Cancelled = 3 };
    enum class EState : uint8_t { Waiting, Progressing, Paused, Succeeded, Failed, Cancelled };

    DownloadRequestBase() = default;
    virtual ~DownloadRequestBase() = default;
    DownloadRequestBase(const DownloadRequestBase&) = delete;
    DownloadRequestBase& operator=(const DownloadRequestBase&) = delete;

    std::string error;             // failure text
    uint64_t downloadedBytes = 0;  // bytes present so far, a resumed partial file included
    uint64_t downloadSize = 0;     // total to download when known; 0: unknown
    float progress = 0;            // 0 to 1
    uint64_t bandwidth = 0;        // bytes per second in the current sample

    EState state() const { return _state; }
    EStatus status() const;
    EResult result() const;
    bool isDone() const { return status() == EStatus::Completed; }

    // Whether the lifecycle has an arrow from `from` to `to` (staying put is always allowed).
    static bool canMove(EState from, EState to);
    // The finished state of an outcome; Default gives Waiting.
    static EState finishedState(EResult outcome);

    // Completed for any value but Default, which brings the request back to Wait.
    void setResult(EResult value, std::string msg = {});
    // Bandwidth 0, Paused, onPause(true); nothing when already Paused or Completed.
    void pause();
    // Progressing, onPause(false); only when Paused.
    void unPause();
    // Completed, Cancelled, "User cancelled.", then onCancel().
    void cancel();
    // Zeroes status, result, error, downloadedBytes and downloadSize.
    void Reset();
    virtual void retry() {}

protected:
    // The one way the state changes; a move without an arrow is refused and logged: false.
    bool moveTo(EState next);

    virtual void onPause(bool paused) { (void)paused; }
    virtual void onCancel() {}

    // Starts a new bandwidth sample now.
    void beginBandwidthSample();
    // Counts `len` received bytes into the current sample and updates bandwidth.
    void sampleBandwidth(uint64_t len);
    // Forgets the sample state and the measured values (a pooled object taken for new work).
    void resetMeasurements();

    double _bandwidthSampleTime = 0;  // milliseconds on the real-time clock
    uint64_t _lastDownloadedBytes = 0;  // bytes received in the current sample

private:
    EState _state = EState::Waiting;
};

const char* toString(DownloadRequestBase::EStatus status);
const char* toString(DownloadRequestBase::EResult result);
const char* toString(DownloadRequestBase::EState state);

}  // namespace content
