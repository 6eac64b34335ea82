#pragma once
// `gamehost keygen DIR`: makes a publisher key pair for signed content (docs/UPDATE.md).
#include <string>

namespace gamehost {

inline constexpr const char* privateKeyName = "publisher.key";  // PKCS#8 PEM, owner-only
inline constexpr const char* publicKeyName = "publisher.pub";   // "ed25519:<64 hex digits>"

// Returns the exit status: 0 when both files were written, 1 with the reason on stderr
// otherwise. Existing key files are never replaced.
int writeKeyPair(const std::string& directory);

}  // namespace gamehost
