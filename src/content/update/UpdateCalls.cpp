// Assets' entry calls for the server's update information and version list.
#include "content/config/Assets.h"
#include "content/update/UpdateInfoRequest.h"
#include "content/update/VersionsRequest.h"

namespace content {

std::shared_ptr<UpdateInfoRequest> Assets::getUpdateInfoAsync() {
    auto request = std::make_shared<UpdateInfoRequest>();
    request->sendRequest();
    return request;
}

std::shared_ptr<VersionsRequest> Assets::getVersionsAsync(const UpdateInfo& updateInfo) {
    auto request = std::make_shared<VersionsRequest>();
    // No file named: the request falls back to "versions.json" on the server.
    if (!updateInfo.file.empty()) request->url = getDownloadURL(updateInfo.file);
    request->hash = updateInfo.hash;
    request->sha256 = updateInfo.sha256;
    request->size = updateInfo.size;
    request->sendRequest();
    return request;
}

}  // namespace content
