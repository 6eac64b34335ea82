#pragma once
// Compiles the JSON sources of templates, scenes and data assets into the bundle records
// (docs/PACKING.md gives the forms). A template or scene object may be a copy of another
// template ("template": address): the copy is made here, at pack time, so the packed tree
// stands alone; a template that ends up inside itself is a dependency cycle and fails.
// Every {"asset": ...} value is collected as a reference of the compiled asset.
#include <map>
#include <string>
#include <vector>

#include "compile/PropertySource.h"
#include "compile/SourceLookup.h"
#include "engine/bundle/Records.h"

namespace pack {

struct CompiledTree {
    engine::ObjectTreeRecord tree;
    ReferenceList references;  // in source order, repeats included
};

struct CompiledData {
    engine::DataRecord record;
    ReferenceList references;
};

class RecordCompiler {
public:
    explicit RecordCompiler(const SourceLookup& sources) : sources_(sources) {}

    // Throws PackError naming the file and the place in it.
    const CompiledTree& compileTemplate(const PlannedAsset& asset);
    CompiledTree compileScene(const PlannedAsset& asset);
    CompiledData compileData(const PlannedAsset& asset);

private:
    class TreeReader;

    const CompiledTree& nestedTemplate(const std::string& address, const JsonNode& where);

    const SourceLookup& sources_;
    std::map<std::string, CompiledTree> templates_;
    std::vector<std::string> expanding_;  // templates being compiled, outermost first
};

}  // namespace pack
