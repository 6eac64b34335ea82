#include "content/download/DownloadRequestBase.h"

#include <utility>

#include "content/download/DownloadErrors.h"
#include "engine/time/Time.h"

namespace content {
namespace {

constexpr double kSampleMilliseconds = 1000;

double nowMilliseconds() { return engine::Time::realtimeSinceStartup() * 1000.0; }

}  // namespace

void DownloadRequestBase::setResult(EResult value, std::string msg) {
    result = value;
    status = value == EResult::Default ? EStatus::Wait : EStatus::Completed;
    error = std::move(msg);
}

void DownloadRequestBase::pause() {
    // A completed download keeps its outcome: pausing it would restart it on unpause.
    if (status == EStatus::Paused || status == EStatus::Completed) return;
    bandwidth = 0;
    status = EStatus::Paused;
    onPause(true);
}

void DownloadRequestBase::unPause() {
    if (status != EStatus::Paused) return;
    status = EStatus::Progressing;
    onPause(false);
}

void DownloadRequestBase::cancel() {
    status = EStatus::Completed;
    result = EResult::Cancelled;
    error = std::string(DownloadErrors::UserCancel);
    onCancel();
}

void DownloadRequestBase::Reset() {
    status = EStatus::Wait;
    result = EResult::Default;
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
    if (elapsed > kSampleMilliseconds) {
        // A new sample. The last sample's rate stands until the new one has bytes, so that
        // the figure does not drop to 0 once a second while data keeps arriving.
        _bandwidthSampleTime = now;
        _lastDownloadedBytes = 0;
        return;
    }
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
