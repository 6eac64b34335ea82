/*
 * Empties a list of paths over one or more scheduler updates, deleting only inside the download
 * directory. onStart() fixes the total, and onUpdate() pops paths until the list is empty or the
 * scheduler is busy. The first refused path is kept in _refusal and decides the final result;
 * later refusals are just logged.
 */
#include "content/download/RemoveRequest.h"

#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/SafeFileName.h"
#include "content/download/ContentPathGuard.h"
#include "content/download/DownloadErrors.h"
#include "content/download/Downloader.h"
#include "content/request/RequestScheduler.h"
#include "engine/file/ConfinedPath.h"

namespace content {
void RemoveRequest::addFile(std::string path) { _files.push_back(std::move(path)); }

bool RemoveRequest::addDownloadedFile(std::string_view name) {
    if (!isSafeFileName(name)) {
        contentLog(engine::LogSeverity::Error, DownloadErrors::unsafeFileName(name));
        return false;
    }
    addFile(Assets::getDownloadDataPath(name));
    return true;
}

void RemoveRequest::onStart() {
    max = static_cast<int32_t>(_files.size());
    _refusal.clear();
}

void RemoveRequest::onUpdate() {
    if (Downloader::isDownloading()) return;
    if (max > 0) {
        // Measured before this pass's deletions: with max 4 and 3 paths left, current() is 1 and
        // progress 0.25.
        progress = static_cast<float>(current()) / static_cast<float>(max);
        while (!_files.empty()) {
            std::string path = std::move(_files.back());
            _files.pop_back();
            std::string error;
            if (!isInDownloadDirectory(path)) {
                std::string text = DownloadErrors::unsafeDeletion(path);
                contentLog(engine::LogSeverity::Error, text);
                if (_refusal.empty()) _refusal = std::move(text);
            } else if (engine::confined::removeFile(Assets::downloadDataPath(), path, &error)) {
                contentLog(engine::LogSeverity::Warning, "Delete:" + path + ".");
            } else if (!error.empty()) {
                contentLog(engine::LogSeverity::Error, error);
            }
            // Asked after a path is handled, so a pass gets through at least one even on a spent
            // budget. If that was the last path, the result is set on the next update.
            if (RequestScheduler::busy()) return;
        }
    }
    if (_refusal.empty())
        setResult(EResult::Success);
    else
        setResult(EResult::Failed, _refusal);
}

}  // namespace content
