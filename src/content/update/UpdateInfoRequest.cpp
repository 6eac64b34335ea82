#include "content/update/UpdateInfoRequest.h"

#include "content/config/Assets.h"
#include "content/config/TransferLimits.h"
#include "content/config/Utility.h"

namespace content {

std::string UpdateInfoRequest::badAnswer(const std::string& url) { return "Bad update information from " + url; }

void UpdateInfoRequest::onStart() {
    updateInfo.reset();
    if (Assets::simulationMode() || Assets::OfflineMode()) {
        setResult(EResult::Failed);
        return;
    }
    _request = engine::WebRequest::get(Assets::updateInfoURL());
    // Asked for past every cache on the way: an old answer would hide a new catalogue.
    _request->setRequestHeader("Cache-Control", "no-cache, no-store, max-age=0");
    _request->setRequestHeader("Pragma", "no-cache");
    _request->setMaxBytes(transferLimits().updateInfoMaxBytes);
    _request->setDeadline(transferLimits().updateInfoDeadlineSeconds);
    _request->send();
}

void UpdateInfoRequest::onUpdate() {
    if (!_request) return;
    progress = _request->downloadProgress();
    if (!_request->isDone()) return;
    auto request = std::move(_request);
    if (!request->isSuccess()) {
        setResult(EResult::Failed, request->error());
        return;
    }
    updateInfo = Utility::loadFromJson<UpdateInfo>(request->text());
    if (!updateInfo) {
        setResult(EResult::Failed, badAnswer(request->url()));
        return;
    }
    setResult(EResult::Success);
}

}  // namespace content
