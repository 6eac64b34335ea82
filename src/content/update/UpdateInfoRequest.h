#pragma once
// Asks the content server which version list is current: fetches the update information
// from Assets::updateInfoURL() and parses it into `updateInfo`.
//
// The request carries headers that forbid cached answers, so that a cache or CDN in front
// of the server never hides a new catalogue behind an old answer. The answer may take at
// most TransferLimits::updateInfoMaxBytes and updateInfoDeadlineSeconds. When the
// application has publisher keys, the answer is used only once its signature (the URL +
// ".sig") checks out; otherwise the request fails with the refusal's text. In simulation
// mode and offline it fails at once, with no error text. Made and sent by
// Assets::getUpdateInfoAsync. Main thread only.
#include <memory>

#include "content/catalogue/UpdateInfo.h"
#include "content/request/Request.h"
#include "content/trust/SignatureCheck.h"
#include "engine/web/WebRequest.h"

namespace content {

class UpdateInfoRequest final : public Request {
public:
    static constexpr const char* kTypeName = "UpdateInfoRequest";
    const char* typeName() const override { return kTypeName; }

    std::shared_ptr<UpdateInfo> updateInfo;  // the result

    // The text of a failure to parse the server's answer.
    static std::string badAnswer(const std::string& url);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void accept(const std::string& text, const std::string& url);

    std::shared_ptr<engine::WebRequest> _request;
    std::unique_ptr<trust::SignatureCheck> _signature;
    std::string _answer;  // held while its signature is checked
    std::string _answerUrl;  // where it came from
};

}  // namespace content
