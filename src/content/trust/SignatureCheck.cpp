#include "content/trust/SignatureCheck.h"

#include "content/config/TransferLimits.h"
#include "content/trust/ContentSignature.h"
#include "content/trust/PublisherTrust.h"

namespace content::trust {
namespace {

constexpr uint64_t kSignatureMaxBytes = 4096;

}  // namespace

std::string SignatureCheck::signatureURL(const std::string& url) { return url + std::string(signatureSuffix); }

void SignatureCheck::add(std::string url, std::string bytes) {
    files_.push_back(File{std::move(url), std::move(bytes), nullptr});
}

void SignatureCheck::send() {
    for (auto& file : files_) {
        if (file.signature) continue;
        file.signature = engine::WebRequest::get(signatureURL(file.url));
        // A cache must not pair a new file with an old signature (or the reverse).
        file.signature->setRequestHeader("Cache-Control", "no-cache, no-store, max-age=0");
        file.signature->setRequestHeader("Pragma", "no-cache");
        // A signature is 129 bytes: a server that sends more gets no further.
        file.signature->setMaxBytes(kSignatureMaxBytes);
        file.signature->setDeadline(transferLimits().updateInfoDeadlineSeconds);
        file.signature->send();
    }
}

bool SignatureCheck::isDone() const {
    for (const auto& file : files_)
        if (!file.signature || !file.signature->isDone()) return false;
    return true;
}

std::string SignatureCheck::finish() {
    std::string refusal;
    for (const auto& file : files_) {
        std::string why;
        if (!file.signature || !file.signature->isSuccess())
            why = "no signature (" + (file.signature ? file.signature->error() : std::string("not fetched")) + ")";
        else
            why = PublisherTrust::check(file.bytes, file.signature->text());
        if (why.empty()) continue;
        refusal = PublisherTrust::refusal(file.url, why);
        break;
    }
    files_.clear();
    return refusal;
}

}  // namespace content::trust
