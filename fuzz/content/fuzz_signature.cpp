// Signature files and publisher key texts under hostile bytes. The first byte picks what the
// rest is: a ".sig" file checked against a fixed message and key, or a key text. A text that
// parses must write back to the same value, and a check may accept only the one signature
// the key made of that message.
#include <cstdint>
#include <string>
#include <string_view>

#include "content/ContentRuntime.h"
#include "content/trust/ContentSignature.h"
#include "content/trust/PublisherKey.h"
#include "content/trust/PublisherTrust.h"
#include "content/trust/SigningKey.h"
#include "engine/EngineRuntime.h"
#include "engine/log/Log.h"
// Last: its check() macro would take PublisherTrust::check's declaration.
#include "FuzzCheck.h"

namespace {

using namespace content::trust;

const SigningKey& fixedKey() {
    // The trusted keys are content-system state: its owners live for the whole run.
    static engine::EngineRuntime engine;
    static content::ContentRuntime content;
    static const SigningKey key = [] {
        engine::Log::setStderrThreshold(engine::LogSeverity::Exception);
        auto made = SigningKey::generate();
        check(made.has_value());
        PublisherTrust::setKeys({made->publicKey().text()});
        return std::move(*made);
    }();
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SigningKey& key = fixedKey();
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static const std::string message = R"({"file":"versions_1.0.2.json","hash":"abc","size":12})";
    if (data[0] % 2 == 0) {
        auto signature = ContentSignature::parse(text);
        if (signature) check(ContentSignature::parse(signature->text())->bytes == signature->bytes);
        bool accepted = (PublisherTrust::check)(message, text).empty();
        if (accepted) check(signature && signature->bytes == key.sign(message)->bytes);
    } else {
        auto parsed = PublisherKey::parse(text);
        if (parsed) check(PublisherKey::parse(parsed->text()) == parsed);
    }
    return 0;
}
