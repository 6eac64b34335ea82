/*
 * Hands out one shared record per URL from a map kept in the content system's owner, so that
 * requests for the same file see the same byte count, status and running transfer. Catalogue names
 * are checked first, then turned into a URL and a save path. Measuring and deleting both start
 * from downloadRootOf(), which gives the directory to walk from.
 */
#include "content/download/DownloadContent.h"

#include <unordered_map>

#include "content/ContentParts.h"
#include "content/catalogue/ManifestRecords.h"
#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/SafeFileName.h"
#include "content/download/ContentPathGuard.h"
#include "content/download/DownloadErrors.h"
#include "content/download/DownloadRequest.h"
#include "content/trust/PublisherTrust.h"
#include "engine/file/ConfinedPath.h"

namespace content {
namespace {

using Registry = std::unordered_map<std::string, std::shared_ptr<DownloadContent>>;

constinit engine::Owned<Registry> owned{"the download contents", "content::ContentRuntime"};
Registry& registry() { return owned.current(); }

}  // namespace

engine::OwnedPart parts::downloadContents() { return owned.create(); }

std::shared_ptr<DownloadContent> DownloadContent::getContent(const std::string& url, std::string savePath,
                                                             std::string hash, uint64_t size, std::string sha256) {
    auto& contents = registry();
    auto found = contents.find(url);
    if (found != contents.end()) return found->second;
    auto content = std::make_shared<DownloadContent>();
    content->url = url;
    content->savePath = std::move(savePath);
    content->hash = std::move(hash);
    content->size = size;
    content->sha256 = std::move(sha256);
    contents.emplace(url, content);
    return content;
}

std::shared_ptr<DownloadContent> DownloadContent::getContentOfFile(std::string_view file, std::string hash,
                                                                   uint64_t size, std::string* error,
                                                                   std::string sha256) {
    // Tested before the name is joined into a URL and a path, so a refused name registers nothing.
    if (!isSafeFileName(file)) {
        std::string text = DownloadErrors::unsafeFileName(file);
        contentLog(engine::LogSeverity::Error, text);
        if (error) *error = std::move(text);
        return nullptr;
    }
    return getContent(Assets::getDownloadURL(file), Assets::getDownloadDataPath(file), std::move(hash), size,
                      std::move(sha256));
}

std::shared_ptr<DownloadContent> DownloadContent::getContentOfBundle(const ManifestBundle& bundle, std::string* error) {
    return getContentOfFile(bundle.file, bundle.hash, bundle.size, error, trust::PublisherTrust::sha256ToCheck(bundle.sha256));
}

std::shared_ptr<DownloadContent> DownloadContent::find(const std::string& url) {
    auto& contents = registry();
    auto found = contents.find(url);
    return found == contents.end() ? nullptr : found->second;
}

size_t DownloadContent::registeredCount() { return registry().size(); }

uint64_t DownloadContent::getDownloadedBytes() {
    // Measured as the download opens it: a link in the way is no file of ours.
    const std::string root = downloadRootOf(savePath);
    // No root means the path lies outside both directories: it counts as 0 bytes and the disk is
    // not asked.
    downloadedBytes = root.empty() ? 0 : engine::confined::fileSize(root, savePath).value_or(0);
    return downloadedBytes;
}

void DownloadContent::clear() {
    const std::string root = downloadRootOf(savePath);
    std::string error;
    // An empty save path takes neither branch, so there is nothing to delete and nothing to log. A
    // removal that fails without an error text is passed over silently.
    if (!savePath.empty() && root.empty())
        contentLog(engine::LogSeverity::Error, DownloadErrors::unsafeSavePath(savePath));
    else if (!savePath.empty() && !engine::confined::removeFile(root, savePath, &error) && !error.empty())
        contentLog(engine::LogSeverity::Error, error);
    // Reset even when the deletion was refused or failed; getDownloadedBytes() gives the true
    // length again.
    downloadedBytes = 0;
    status = EStatus::Default;
}

bool DownloadContent::isTransferredByOther(const DownloadRequest* request) const {
    auto transfer = transfer_.lock();
    // A request that is gone, is the caller's own, or has moved on to another content does not
    // block this one.
    if (!transfer || transfer.get() == request || transfer->content.get() != this) return false;
    using S = DownloadRequestBase::EStatus;
    // A paused transfer still counts, since it will resume from the length of this same file.
    return transfer->status() == S::Progressing || transfer->status() == S::Paused;
}

}  // namespace content
