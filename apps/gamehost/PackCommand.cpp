#include "PackCommand.h"

#include <iostream>

#include "pack/Packer.h"

namespace gamehost {

int packCommand(const std::string& sourceDir, const std::string& outputDir, const std::string& descriptionFile) {
    pack::PackResult result = pack::packContent({sourceDir, outputDir, descriptionFile});
    if (!result.ok) {
        std::cerr << "gamehost pack: " << result.error << "\n";
        return 1;
    }
    const auto& s = result.summary;
    std::cout << "gamehost pack: " << outputDir << ": version " << s.versionText << ", " << s.groups << " group(s), "
              << s.bundles << " bundle(s) (" << s.shippedBundles << " in the package), " << s.assets << " asset(s)\n";
    return 0;
}

}  // namespace gamehost
