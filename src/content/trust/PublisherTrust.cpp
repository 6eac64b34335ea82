/*
 * Decides whether a file's signature was made by one of the configured publisher keys. The keys
 * come from the launcher record, or from setKeys once it has been called. enabled and check both
 * go through current(), which first brings the shared Configuration up to date, so a new record
 * takes effect at the next call.
 */
#include "content/trust/PublisherTrust.h"

#include <memory>
#include <optional>

#include <fmt/format.h>

#include "content/ContentParts.h"
#include "content/config/ContentLog.h"
#include "content/config/LauncherParam.h"
#include "content/trust/ContentSignature.h"

namespace content::trust {
namespace {

struct Configuration {
    std::shared_ptr<const LauncherParam> source;  // the record the keys were read from
    std::optional<std::vector<std::string>> chosen;  // setKeys(): in place of the record's
    // enabled() goes by this count and not by the parsed keys. With two texts given and neither
    // valid it is 2 while keys is empty, so checking stays on and check refuses every file.
    size_t configured = 0;                           // keys given, valid or not
    std::vector<PublisherKey> keys;                  // those that parse
    bool warned = false;
};

constinit engine::Owned<Configuration> owned{"the publisher keys", "content::ContentRuntime"};
Configuration& configuration() { return owned.current(); }

void load(Configuration& state, const std::vector<std::string>& texts) {
    state.configured = texts.size();
    state.keys.clear();
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string why;
        if (auto key = PublisherKey::parse(texts[i], &why)) {
            state.keys.push_back(*key);
            continue;
        }
        contentLog(engine::LogSeverity::Error,
                   fmt::format("Publisher key {} of the launcher parameters is not valid ({}): it verifies nothing", i, why));
    }
}

const Configuration& current() {
    auto& state = configuration();
    if (state.chosen) return state;
    auto record = LauncherParam::launcherParam();
    // Compared by pointer: the texts are parsed again only when another record is returned, so an
    // invalid key is not logged at each call.
    if (record != state.source) {
        state.source = record;
        load(state, record->publisherKeys);
    }
    return state;
}

}  // namespace

bool PublisherTrust::enabled() { return current().configured > 0; }

// From here on the given list replaces the record's, even when it is empty, which turns checking
// off.
void PublisherTrust::setKeys(const std::vector<std::string>& texts) {
    auto& state = configuration();
    state.chosen = texts;
    state.source.reset();
    load(state, texts);
}

// Returns the reason for a refusal, or an empty string as soon as one key verifies the bytes.
std::string PublisherTrust::check(std::string_view bytes, std::string_view signatureText) {
    auto signature = ContentSignature::parse(signatureText);
    if (!signature) return "the signature is malformed (128 hexadecimal digits expected)";
    for (const auto& key : current().keys)
        if (key.verifies(bytes, signature->bytes)) return {};
    return "the signature is not by a publisher key of this application";
}

std::string PublisherTrust::sha256ToCheck(const std::string& sha256) { return enabled() ? sha256 : std::string(); }

std::string PublisherTrust::refusal(std::string_view url, std::string_view why) {
    return fmt::format("Refused {}: {}", url, why);
}

void PublisherTrust::warnWhenUnprotected(std::string_view updateInfoURL, std::string_view downloadURL) {
    auto& state = configuration();
    if (state.warned || enabled()) return;
    for (std::string_view url : {updateInfoURL, downloadURL}) {
        if (!url.starts_with("http://")) continue;
        // Set only when a URL is reported: a call with no http URL leaves the warning available to
        // a later call.
        state.warned = true;
        contentLog(engine::LogSeverity::Warning,
                   fmt::format("Content from {} is not signed and travels in the clear: whoever controls that server or "
                               "the network path to it controls what the game runs. Give the application publisher "
                               "keys (docs/UPDATE.md).",
                               url));
        return;
    }
}

}  // namespace content::trust

engine::OwnedPart content::parts::publisherTrust() { return content::trust::owned.create(); }
