#pragma once
// Switches the content system to simulation mode over an unpacked source tree: addresses
// are files below `root` (Assets::simulationFile), labels are paths or the tree's own label
// rules (SimulatedTree), and asset, instance and scene requests load from the source files
// (SimulatedAssetHandler, SimulatedSceneHandler); references between assets are counted
// from the sources. Label requests need nothing of their own: their members are asset
// requests. Call before the first request is made (request objects keep the handler they
// were made with); the handlers go with the content system's owner. Scripts loaded as assets
// are checked by `scripts` (the host's: pack::LuaScripts), as the packer would check them.
#include <memory>
#include <string>
#include <string_view>

#include "compile/ScriptCompiler.h"

namespace resource {

class SimulationMode {
public:
    static void start(std::string root, std::shared_ptr<const pack::ScriptCompiler> scripts);
    // Whether a label load would find members (without logging a miss).
    static bool hasLabel(std::string_view label);
};

}  // namespace resource
