#pragma once
// Which asset goes where: the build description resolved against the source tree. Every
// packed file is claimed by exactly one bundle; labels, address modes and kinds come from
// the description's rules. Lua scripts below the scripts root become two addresses, the
// chunk paths that the host's chunk reader asks for in 32-bit and 64-bit processes.
//
// Faults (a pattern that matches nothing, a file claimed by two bundles, a file matched by
// two labels, two sources for one address) throw PackError.
#include <cstddef>
#include <string>
#include <vector>

#include "compile/BuildDescription.h"
#include "content/config/ContentTypes.h"

namespace pack {

class SourceTree;

enum class AssetKind {
    Text,      // the file's bytes as they are
    Template,  // an object tree (JSON source)
    Scene,     // a scene's object trees (JSON source)
    Data,      // one typed record (JSON source)
    Script32,  // a Lua script at its 32-bit chunk path: source text
    Script64,  // a Lua script at its 64-bit chunk path: bytecode (or source)
    UiPackage, // a UI package source (.ui), compiled into its description at <source>.bytes
};

struct PlannedAsset {
    std::string address;
    std::string source;     // path in the source tree
    std::string chunkName;  // scripts: the chunk name the host's reader gives ("demo/game")
    AssetKind kind = AssetKind::Text;
    std::string label;
    content::EAddressMode addressMode = content::EAddressMode::LoadByName;
    size_t group = 0;
    size_t bundle = 0;  // position in its group
};

struct PlannedBundle {
    const BundleDescription* description = nullptr;
    std::vector<size_t> assets;  // into AssetPlan::assets(), in address order
};

struct PlannedGroup {
    const GroupDescription* description = nullptr;
    std::vector<PlannedBundle> bundles;
};

class AssetPlan {
public:
    static AssetPlan make(const BuildDescription& description, const SourceTree& tree);

    const std::vector<PlannedAsset>& assets() const { return assets_; }
    const std::vector<PlannedGroup>& groups() const { return groups_; }
    // The asset at `address`, or null.
    const PlannedAsset* find(const std::string& address) const;

private:
    std::vector<PlannedAsset> assets_;
    std::vector<PlannedGroup> groups_;
    std::vector<size_t> byAddress_;  // asset positions sorted by address
};

// What a source becomes by its extension alone (a description's `kinds` rules come first),
// and the kind a rule names ("template", "scene", "data"; anything else is text).
AssetKind kindByExtension(const std::string& path);
AssetKind kindNamed(const std::string& name);

// The script paths the host asks for: "Assets/Libraries/LuaScripts_32/" or "_64/" followed
// by the path below the scripts root with every ".lua" written ".bytes" (as the chunk
// reader rewrites chunk names).
std::string scriptAddress(const std::string& pathBelowRoot, bool is64Bit);

}  // namespace pack
