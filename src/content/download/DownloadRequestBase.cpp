/*
 * Keeps one lifecycle state per download and derives the public status and result from it on
 * demand. Pausing, resuming, cancelling, resetting and setting an outcome all go through moveTo,
 * which asks canMove before it writes the state. Pause, resume and cancel change the state first
 * and then call a virtual hook, so a derived class sees the new state when it acts on its
 * transfer. Received bytes take a separate path, into a running sample from which the bandwidth is
 * worked out.
 */
#include "content/download/DownloadRequestBase.h"

#include <utility>

#include <fmt/format.h>

#include "content/config/ContentLog.h"
#include "content/download/DownloadErrors.h"
#include "engine/time/Time.h"

namespace content {
namespace {

constexpr double kSampleMilliseconds = 1000;

double nowMilliseconds() { return engine::Time::realtimeSinceStartup() * 1000.0; }

// Must name the same states that status() maps to Completed, since canMove and pause() rely on it
// while callers look at isDone().
bool isFinished(DownloadRequestBase::EState state) {
    using EState = DownloadRequestBase::EState;
    return state == EState::Succeeded || state == EState::Failed || state == EState::Cancelled;
}

}  // namespace

DownloadRequestBase::EStatus DownloadRequestBase::status() const {
    switch (_state) {
        case EState::Waiting: return EStatus::Wait;
        case EState::Progressing: return EStatus::Progressing;
        case EState::Paused: return EStatus::Paused;
        case EState::Succeeded:
        case EState::Failed:
        case EState::Cancelled: return EStatus::Completed;
    }
    return EStatus::Wait;
}

DownloadRequestBase::EResult DownloadRequestBase::result() const {
    switch (_state) {
        case EState::Succeeded: return EResult::Success;
        case EState::Failed: return EResult::Failed;
        case EState::Cancelled: return EResult::Cancelled;
        default: return EResult::Default;
    }
}

// Staying put, resetting and cancelling are tested first because they are allowed even out of an
// outcome. So Failed to Failed and Succeeded to Waiting pass, while Succeeded to Failed or
// Cancelled to Progressing is refused.
bool DownloadRequestBase::canMove(EState from, EState to) {
    if (from == to || to == EState::Waiting || to == EState::Cancelled) return true;
    return !isFinished(from);
}

DownloadRequestBase::EState DownloadRequestBase::finishedState(EResult outcome) {
    switch (outcome) {
        case EResult::Success: return EState::Succeeded;
        case EResult::Failed: return EState::Failed;
        case EResult::Cancelled: return EState::Cancelled;
        case EResult::Default: break;
    }
    return EState::Waiting;
}

bool DownloadRequestBase::moveTo(EState next) {
    if (!canMove(_state, next)) {
        contentLog(engine::LogSeverity::Error,
                   fmt::format("Refused download state change {0} to {1}", toString(_state), toString(next)));
        return false;
    }
    _state = next;
    return true;
}

// The text changes only with an accepted move: a failure reported after a cancel is refused and
// leaves the cancel's text in place. An accepted call without a message empties the old text.
void DownloadRequestBase::setResult(EResult value, std::string msg) {
    if (moveTo(finishedState(value))) error = std::move(msg);
}

void DownloadRequestBase::pause() {
    // A completed download keeps its outcome: pausing it would restart it on unpause.
    if (_state == EState::Paused || isFinished(_state)) return;
    // No bytes are sampled during a pause, so the last rate would otherwise stay on show.
    bandwidth = 0;
    moveTo(EState::Paused);
    onPause(true);
}

void DownloadRequestBase::unPause() {
    if (_state != EState::Paused) return;
    // The state is Progressing before the hook runs. A derived class whose transfer never began
    // has to go back to Waiting first, as DownloadRequest::onPause does, because its start()
    // returns at once when Progressing.
    moveTo(EState::Progressing);
    onPause(false);
}

void DownloadRequestBase::cancel() {
    // Moving first means that a failure set from within onCancel() is refused and cannot replace
    // the cancellation.
    moveTo(EState::Cancelled);
    error = std::string(DownloadErrors::UserCancel);
    onCancel();
}

// Progress and bandwidth are left alone, so a retried download keeps showing them;
// resetMeasurements() clears those.
void DownloadRequestBase::Reset() {
    moveTo(EState::Waiting);
    error.clear();
    downloadedBytes = 0;
    downloadSize = 0;
}

void DownloadRequestBase::beginBandwidthSample() {
    _bandwidthSampleTime = nowMilliseconds();
    _lastDownloadedBytes = 0;
}

void DownloadRequestBase::sampleBandwidth(uint64_t len) {
    _lastDownloadedBytes += len;
    const double now = nowMilliseconds();
    const double elapsed = now - _bandwidthSampleTime;
    // With no sample begun the start time is 0, so once the clock is past one second the first
    // call lands here and only opens a sample.
    if (elapsed > kSampleMilliseconds) {
        // A new sample. The last sample's rate stands until the new one has bytes, so that
        // the figure does not drop to 0 once a second while data keeps arriving.
        _bandwidthSampleTime = now;
        _lastDownloadedBytes = 0;
        return;
    }
    // The check on elapsed avoids dividing by zero when bytes arrive at the same clock reading.
    // The cast truncates before the multiplication: 150,500 bytes after 400 ms is 376.25, cut to
    // 376, giving 376,000 bytes per second.
    if (elapsed > 0 && _lastDownloadedBytes > 0)
        bandwidth = static_cast<uint64_t>(static_cast<double>(_lastDownloadedBytes) / elapsed) * 1000;
}

void DownloadRequestBase::resetMeasurements() {
    progress = 0;
    bandwidth = 0;
    _bandwidthSampleTime = 0;
    _lastDownloadedBytes = 0;
}

const char* toString(DownloadRequestBase::EStatus status) {
    switch (status) {
        case DownloadRequestBase::EStatus::Wait: return "Wait";
        case DownloadRequestBase::EStatus::Progressing: return "Progressing";
        case DownloadRequestBase::EStatus::Paused: return "Paused";
        case DownloadRequestBase::EStatus::Completed: return "Completed";
    }
    return "?";
}

const char* toString(DownloadRequestBase::EState state) {
    switch (state) {
        case DownloadRequestBase::EState::Waiting: return "Waiting";
        case DownloadRequestBase::EState::Progressing: return "Progressing";
        case DownloadRequestBase::EState::Paused: return "Paused";
        case DownloadRequestBase::EState::Succeeded: return "Succeeded";
        case DownloadRequestBase::EState::Failed: return "Failed";
        case DownloadRequestBase::EState::Cancelled: return "Cancelled";
    }
    return "?";
}

const char* toString(DownloadRequestBase::EResult result) {
    switch (result) {
        case DownloadRequestBase::EResult::Default: return "Default";
        case DownloadRequestBase::EResult::Success: return "Success";
        case DownloadRequestBase::EResult::Failed: return "Failed";
        case DownloadRequestBase::EResult::Cancelled: return "Cancelled";
    }
    return "?";
}

}  // namespace content
