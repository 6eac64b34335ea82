#pragma once
// What the files of an unpacked source tree are in simulation mode, decided as the packer
// decides it: the build description's rules (pack.json at the root, when there is one),
// then the extension. The description is read again whenever it changes on the disk, so
// edits show on the next load. Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "compile/AssetPlan.h"

namespace resource {

class SimulatedTree {
public:
    // The kind of the file at `address` (below Assets::simulationRoot()). A ".bytes" script
    // address served by its ".lua" source is a script in source form.
    static pack::AssetKind kindOf(std::string_view address);

    // The addresses of a label that names no file: the files below a folder of that path,
    // else the files that the description's rules give that label; in byte order. Links
    // that leave the tree are passed over.
    static std::vector<std::string> labelMembers(std::string_view label);
};

}  // namespace resource
