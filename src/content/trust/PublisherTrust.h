#pragma once
// Which publishers the host trusts for content from the server. The keys are the launcher
// parameters' `publisherKeys`, read on first use (and again after LauncherParam::reload());
// setKeys() puts others in their place (tests, tools).
//
// With no key the host takes the server's catalogue files on their MD5 and size, as it
// always has. With any key, every catalogue file it downloads (the update information, the
// version list, each manifest) must carry a valid signature by one of them, and bundles
// must match the SHA-256 that their signed manifest gives. A configured key that does not
// parse verifies nothing: a broken key refuses content rather than trusting it. Files of
// the shipped package, and files the host itself stored, are trusted as they are.
//
// Main thread only. Kept by content::ContentRuntime: a new owner forgets setKeys() and the
// start warning.
#include <string>
#include <string_view>
#include <vector>

#include "content/trust/PublisherKey.h"

namespace content::trust {

class PublisherTrust {
public:
    static bool enabled();
    static void setKeys(const std::vector<std::string>& texts);

    // Empty when `signatureText` (a ".sig" file) holds a signature of exactly `bytes` by
    // one of the keys; otherwise why not.
    static std::string check(std::string_view bytes, std::string_view signatureText);
    // The SHA-256 a signed catalogue gives for a file, when signatures are checked; empty
    // (not verified) when they are not, so that unsigned content is taken as before.
    static std::string sha256ToCheck(const std::string& sha256);
    // "Refused {url}: {why}": the text of a refused file, which its reader logs as an error.
    static std::string refusal(std::string_view url, std::string_view why);

    // Once per process: with no key, a warning that content from a plain http:// server is
    // taken unsigned (the first such address is named).
    static void warnWhenUnprotected(std::string_view updateInfoURL, std::string_view downloadURL);
};

}  // namespace content::trust
