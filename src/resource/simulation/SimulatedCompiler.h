#pragma once
// Simulation mode's loads: the source file of an address, below Assets::simulationRoot(),
// compiled by the packer's own compilers into what its bundle entry would give, so that an
// unpacked tree loads as its package does: text (and scripts, as their source) become text
// assets, templates object templates, data assets data records, scenes their object trees.
// Template copies are read from their own files. Faults come back as the packer words them.
// Scripts are checked by the script compiler simulation mode was started with.
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/Asset.h"
#include "engine/bundle/Records.h"
#include "compile/ScriptCompiler.h"

namespace resource {

// Kept for every later compile.
void setSimulatedScripts(std::shared_ptr<const pack::ScriptCompiler> scripts);

struct SimulatedAsset {
    std::shared_ptr<engine::Asset> asset;  // null on a fault
    std::string error;
};

struct SimulatedScene {
    bool ok = false;
    engine::ObjectTreeRecord tree;
    std::string error;
};

// A scene's address gives no asset (scenes load through the scene manager).
SimulatedAsset compileSimulatedAsset(const std::string& address);
SimulatedScene compileSimulatedScene(const std::string& address);

// The addresses that the asset at `address` references ({"asset": ...} values), followed
// through the assets they name, in byte order: what the catalogue's `depends` would list.
// Empty for a missing file or one that does not compile (its load reports that).
std::vector<std::string> simulatedReferences(const std::string& address);

}  // namespace resource
