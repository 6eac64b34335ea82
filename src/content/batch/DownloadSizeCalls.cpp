// Assets' entry calls for the download size.
#include "content/batch/DownloadSizeRequest.h"
#include "content/config/Assets.h"

namespace content {

// AllContentPack makes wanted() accept each bundle, whatever its pack name.
std::shared_ptr<DownloadSizeRequest> Assets::getDownloadSizeAsync(std::shared_ptr<Versions> versions) {
    return getDownloadSizeAsync(std::move(versions), EPackType::AllContentPack);
}

std::shared_ptr<DownloadSizeRequest> Assets::getDownloadSizeAsync(std::shared_ptr<Versions> versions, EPackType packType) {
    auto request = std::make_shared<DownloadSizeRequest>();
    // Both fields must be set before sendRequest, because onStart reads versions; null versions
    // leave nothing to examine and a size of 0.
    request->versions = std::move(versions);
    request->packType = packType;
    request->sendRequest();
    return request;
}

}  // namespace content
