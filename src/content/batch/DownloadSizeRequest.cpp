/*
 * Adds up the bytes that a set of catalogues still needs. onStart copies the bundle records out of
 * each manifest, onUpdate walks them with _next until the scheduler's budget is spent, and add()
 * turns each wanted one into a DownloadContent, recording its status and missing bytes.
 * downloadAsync works from that list, so it covers only what has been examined by the time it is
 * called.
 */
#include "content/batch/DownloadSizeRequest.h"

#include "content/batch/DownloadRequestBatch.h"
#include "content/catalogue/Manifest.h"
#include "content/config/Assets.h"
#include "content/request/RequestScheduler.h"

namespace content {

std::string_view packTypeName(EPackType type) {
    switch (type) {
        case EPackType::AllContentPack: return "AllContentPack";
        case EPackType::OtherContentPack: return "OtherContentPack";
        case EPackType::NewbieContentPack: return "NewbieContentPack";
    }
    return "";
}

void DownloadSizeRequest::onStart() {
    _contents.clear();
    _bundles.clear();
    _next = 0;
    downloadSize = 0;
    // Neither mode gathers bundles, so the size stays 0 and the contents stay empty.
    if (Assets::simulationMode() || Assets::OfflineMode()) {
        setResult(EResult::Success);
        return;
    }
    if (versions) {
        for (const auto& version : versions->versions()) {
            if (!version || !version->manifest) continue;
            const auto& bundles = version->manifest->manifestBundles();
            _bundles.insert(_bundles.end(), bundles.begin(), bundles.end());
        }
    }
    _max = static_cast<int32_t>(_bundles.size());
}

void DownloadSizeRequest::onUpdate() {
    progress = _max == 0 ? 1.0f : static_cast<float>(_next) / static_cast<float>(_max);
    while (true) {
        if (_next >= _bundles.size()) {
            _bundles.clear();
            setResult(EResult::Success);
            return;
        }
        const ManifestBundle& bundle = _bundles[_next];
        if (wanted(bundle)) add(bundle);
        ++_next;
        // Tested after the step, so each update examines at least one bundle even on a busy frame,
        // and _next already points at the one to resume with.
        if (RequestScheduler::busy()) return;
    }
}

bool DownloadSizeRequest::wanted(const ManifestBundle& bundle) const {
    // A bundle without a pack name belongs to every pack.
    return packType == EPackType::AllContentPack || bundle.packType.empty() || bundle.packType == packTypeName(packType);
}

void DownloadSizeRequest::add(const ManifestBundle& bundle) {
    // Catalogue names were checked when the manifest loaded; a name refused here is logged
    // and left out rather than downloaded somewhere unexpected.
    auto content = DownloadContent::getContentOfBundle(bundle);
    if (!content) return;
    content->status = DownloadContent::EStatus::Default;
    _contents.push_back(content);
    if (Assets::isPackageAsset(bundle.hash) || Assets::isDownLoadedAsset(bundle)) {
        content->status = DownloadContent::EStatus::Downloaded;
        return;
    }
    // A partial file from an interrupted update is resumed, so only the rest is to fetch; a
    // file longer than the bundle starts over.
    uint64_t present = content->getDownloadedBytes();
    // With a size of 1000, 300 bytes present add 700 and 1200 present add the full 1000; the
    // comparison also keeps the unsigned subtraction from wrapping.
    downloadSize += present <= content->size ? content->size - present : content->size;
}

std::shared_ptr<DownloadRequestBatch> DownloadSizeRequest::downloadAsync() {
    auto batch = DownloadRequestBatch::create();
    for (const auto& content : _contents)
        if (content->status != DownloadContent::EStatus::Downloaded) batch->addContent(content);
    batch->sendRequest();
    return batch;
}

}  // namespace content
