#pragma once
// Turns every planned asset into what its bundle entry holds (bytes, an object tree or a
// data record) and works out its dependencies: the assets its {"asset": ...} values name,
// followed through those assets' own references. The host counts references one level
// deep, so each asset lists the whole closure; the bundles of those assets are the bundle
// dependencies.
//
// Faults throw PackError: sources that do not compile, a reference to an address that is
// not packed or lies in another group (manifest positions cannot point across manifests),
// and references that lead back to where they started.
#include <string>
#include <vector>

#include "compile/AssetPlan.h"
#include "compile/PropertySource.h"
#include "engine/bundle/Records.h"

namespace pack {

class RecordCompiler;
class ScriptCompiler;
class SourceLookup;

struct CompiledAsset {
    std::string bytes;              // Text and Script kinds
    engine::ObjectTreeRecord tree;  // Template and Scene
    engine::DataRecord data;        // Data
    std::vector<size_t> depends;    // closure of references, as positions in the plan, ascending
};

// One asset on its own: what its entry holds and the addresses its {"asset": ...} values
// name (in source order, repeats included). `records` keeps the templates it compiled, so
// that copies of one template are compiled once. Scripts go through `scripts`; those of the
// 64-bit address become bytecode when `bytecode` is set. Throws PackError.
struct CompiledSource {
    std::string bytes;
    engine::ObjectTreeRecord tree;
    engine::DataRecord data;
    ReferenceList references;
};
CompiledSource compileSource(const PlannedAsset& asset, const SourceLookup& sources, RecordCompiler& records,
                             const ScriptCompiler& scripts, bool bytecode);

// One entry per plan asset, in the plan's order.
std::vector<CompiledAsset> compileAssets(const BuildDescription& description, const AssetPlan& plan,
                                         const SourceTree& tree, const ScriptCompiler& scripts);

}  // namespace pack
