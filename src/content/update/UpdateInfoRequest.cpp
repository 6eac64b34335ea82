#include "content/update/UpdateInfoRequest.h"

#include <utility>

#include "content/config/Assets.h"
#include "content/config/ContentLog.h"
#include "content/config/TransferLimits.h"
#include "content/config/Utility.h"
#include "content/trust/PublisherTrust.h"

namespace content {

std::string UpdateInfoRequest::badAnswer(const std::string& url) { return "Bad update information from " + url; }

void UpdateInfoRequest::onStart() {
    updateInfo.reset();
    _signature.reset();
    _answer.clear();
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
    if (_signature) {
        if (!_signature->isDone()) return;
        std::string refusal = _signature->finish();
        _signature.reset();
        if (!refusal.empty()) {
            contentLog(engine::LogSeverity::Error, refusal);
            setResult(EResult::Failed, refusal);
            return;
        }
        accept(std::exchange(_answer, {}), _answerUrl);
        return;
    }
    if (!_request) return;
    progress = _request->downloadProgress();
    if (!_request->isDone()) return;
    auto request = std::move(_request);
    if (!request->isSuccess()) {
        setResult(EResult::Failed, request->error());
        return;
    }
    if (trust::PublisherTrust::enabled()) {
        _answer = request->text();
        _answerUrl = request->url();
        _signature = std::make_unique<trust::SignatureCheck>();
        _signature->add(request->url(), _answer);
        _signature->send();
        return;
    }
    accept(request->text(), request->url());
}

void UpdateInfoRequest::accept(const std::string& text, const std::string& url) {
    updateInfo = Utility::loadFromJson<UpdateInfo>(text);
    if (!updateInfo) {
        setResult(EResult::Failed, badAnswer(url));
        return;
    }
    setResult(EResult::Success);
}

}  // namespace content
