#pragma once
// The content packer: reads a source tree and its build description and writes the
// package folder the host reads (Bundles/<channel>/...) and the content server's folder
// (Server/...) into one output folder. docs/PACKING.md describes the inputs and outputs.
//
//   pack::PackResult result = pack::packContent({"samples/demo", "build/demo-package"}, pack::LuaScripts());
//   if (!result.ok) std::cerr << result.error << "\n";
//
// Packing is all or nothing: every source is read, compiled and checked, and every output
// file built in memory, before anything is written; the output folder is then replaced as
// one step. The same sources always give the same bytes (Ed25519 signatures are
// deterministic too). Scripts are compiled by `scripts` (compile/lua/LuaChunkCompiler.h:
// LuaScripts).
#include <string>
#include <vector>

#include "compile/ScriptCompiler.h"
#include "pack/CatalogueBuilder.h"

namespace pack {

struct PackOptions {
    std::string sourceDir;
    std::string outputDir;
    std::string descriptionFile;  // default: <sourceDir>/pack.json
    std::string signKeyFile = {}; // a publisher's private key (gamehost keygen); empty: unsigned
};

struct PackResult {
    bool ok = false;
    std::string error;  // one line naming the file and the place at fault
    CatalogueSummary summary;
    // Source files in folders of the tree that no bundle selects: simulation mode loads them,
    // a package lacks them.
    std::vector<std::string> unselected;
};

PackResult packContent(const PackOptions& options, const ScriptCompiler& scripts);

}  // namespace pack
