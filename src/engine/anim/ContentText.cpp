/*
 * Finds text for an address through an installed reader or, when none is set, the open bundles. A
 * reader's empty answer is final, with no fallback to bundles.
 */
#include "engine/anim/ContentText.h"

#include "engine/bundle/AssetBundle.h"

namespace engine {
namespace {

ContentText::Reader& installed() {
    static ContentText::Reader reader;
    return reader;
}

std::optional<std::string> fromOpenBundles(std::string_view address) {
    for (const auto& bundle : AssetBundle::allLoaded()) {
        if (!bundle->contains(address)) continue;
        // An address that does not load as a TextAsset passes the search on; the copy outlives the
        // asset's bytes.
        if (auto text = bundle->loadAsset<TextAsset>(address)) return std::string(text->bytes());
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ContentText::read(std::string_view address) {
    if (installed()) return installed()(address);
    return fromOpenBundles(address);
}

std::optional<std::string> ContentText::readFromOpenBundles(std::string_view address) {
    return fromOpenBundles(address);
}

void ContentText::setReader(Reader reader) { installed() = std::move(reader); }

}  // namespace engine
