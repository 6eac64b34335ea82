#pragma once
// `gamehost pack SRC OUT [--description FILE] [--sign-key FILE]`: packs a source tree
// (docs/PACKING.md), signed with the publisher's key when one is given.
#include <string>

namespace gamehost {

// Returns the exit status: 0 when packed, 1 with the reason on stderr otherwise.
int packTree(const std::string& sourceDir, const std::string& outputDir, const std::string& descriptionFile,
             const std::string& signKeyFile = {});

}  // namespace gamehost
