#pragma once
// `gamehost pack SRC OUT [--description FILE]`: packs a source tree (docs/PACKING.md).
#include <string>

namespace gamehost {

// Returns the exit status: 0 when packed, 1 with the reason on stderr otherwise.
int packTree(const std::string& sourceDir, const std::string& outputDir, const std::string& descriptionFile);

}  // namespace gamehost
