/*
 * Turns an address in the unpacked tree into an asset, a scene's object tree or a list of
 * references. The three entry points share compile, which finds the planned asset in a
 * TreeSources, runs the packer's compileSource on it and turns a thrown PackError into an error
 * text. compileSimulatedAsset then wraps the output by kind, compileSimulatedScene hands on the
 * tree, and simulatedReferences repeats the compile for what it reaches. The script compiler is
 * the state kept between calls and has to be set before the first compile.
 */
#include "resource/simulation/SimulatedCompiler.h"

#include <map>
#include <set>

#include "compile/AssetCompiler.h"
#include "compile/PackError.h"
#include "compile/RecordCompiler.h"
#include "compile/SourceLookup.h"
#include "content/config/Assets.h"
#include "content/config/FileAccess.h"
#include "engine/bundle/EntryDecoder.h"
#include "engine/bundle/ObjectTemplate.h"
#include "engine/bundle/ObjectTreeBuilder.h"
#include "resource/simulation/SimulatedTree.h"

namespace resource {
namespace {

// A script's path below its scripts folder, without ".lua" ("demo/game"), as the chunk
// reader names it.
std::string chunkNameOf(const std::string& source) {
    // In "Assets/LuaScripts_x/demo/game.lua" the match starts at 6; searching from 7 skips its own
    // leading slash and finds the one at 19 that ends the folder name. That leaves
    // "demo/game.lua", and dropping four characters gives "demo/game". Without such a folder the
    // whole path is kept, less its last four characters.
    size_t folder = source.find("/LuaScripts_");
    size_t slash = folder == std::string::npos ? std::string::npos : source.find('/', folder + 1);
    std::string below = slash == std::string::npos ? source : source.substr(slash + 1);
    return below.substr(0, below.size() - 4);
}

// The unpacked tree as the compilers see it: every file below the root is an asset at its
// own address, of the kind the tree's rules give it.
class TreeSources final : public pack::SourceLookup {
public:
    const pack::PlannedAsset* find(const std::string& address) const override {
        if (auto it = found_.find(address); it != found_.end()) return &it->second;
        std::string file = content::Assets::simulationFile(address);
        if (file.empty()) return nullptr;
        pack::PlannedAsset asset;
        asset.address = address;
        asset.kind = SimulatedTree::kindOf(address);
        asset.source = address;
        if (asset.kind == pack::AssetKind::Script32 && address.ends_with(".bytes")) {
            // Six is the length of ".bytes", so "x.bytes" is read from "x.lua". The planned
            // asset's address keeps the ".bytes" form; only its source changes.
            asset.source = address.substr(0, address.size() - 6) + ".lua";
            asset.chunkName = chunkNameOf(asset.source);
        }
        if (asset.kind == pack::AssetKind::UiPackage) asset.source = address.substr(0, address.size() - 6);
        return &found_.emplace(address, std::move(asset)).first->second;
    }

    std::string read(const std::string& source) const override {
        std::string file = content::Assets::simulationFile(source);
        if (file.empty()) throw pack::PackError(source + ": the file is missing");
        std::string bytes, error;
        if (content::readWholeFile(file, bytes, error) != content::ReadResult::Read)
            throw pack::PackError(source + ": cannot read the file (" + error + ")");
        return bytes;
    }

private:
    // Filled by the const find, which returns pointers into it. They stay valid as more assets are
    // added, because a std::map does not move its elements on insertion. An address without a file
    // is not recorded.
    mutable std::map<std::string, pack::PlannedAsset> found_;
};

std::shared_ptr<const pack::ScriptCompiler>& scripts() {
    static std::shared_ptr<const pack::ScriptCompiler> compiler;
    return compiler;
}

struct Compiled {
    pack::AssetKind kind = pack::AssetKind::Text;
    pack::CompiledSource source;
    std::string error;
};

Compiled compile(const std::string& address) {
    Compiled out;
    // A new one for each compile, so nothing found for an earlier load is reused. It must live as
    // long as `asset`, which points into it.
    TreeSources sources;
    const pack::PlannedAsset* asset = sources.find(address);
    if (!asset) {
        out.error = address + ": the file is missing";
        return out;
    }
    out.kind = asset->kind;
    try {
        // This comes before the kind matters, so without a script compiler even a plain text file
        // ends in this error.
        if (!scripts()) throw pack::PackError(address + ": simulation mode has no script compiler");
        pack::RecordCompiler records(sources);
        out.source = pack::compileSource(*asset, sources, records, *scripts(), false);
    } catch (const pack::PackError& fault) {
        out.error = fault.what();
    }
    return out;
}

}  // namespace

void setSimulatedScripts(std::shared_ptr<const pack::ScriptCompiler> compiler) { scripts() = std::move(compiler); }

SimulatedAsset compileSimulatedAsset(const std::string& address) {
    Compiled compiled = compile(address);
    SimulatedAsset out;
    if (!compiled.error.empty()) {
        out.error = std::move(compiled.error);
        return out;
    }
    const std::string name = engine::assetNameOf(address);
    // The text-like kinds differ only in how their bytes were made, so they share one asset type.
    switch (compiled.kind) {
        case pack::AssetKind::Text:
        case pack::AssetKind::Script32:
        case pack::AssetKind::Script64:
        case pack::AssetKind::UiPackage:
            out.asset = std::make_shared<engine::TextAsset>(name, std::move(compiled.source.bytes));
            break;
        case pack::AssetKind::Template:
            out.asset = std::make_shared<engine::ObjectTemplate>(name, engine::buildTemplateObjects(compiled.source.tree));
            break;
        case pack::AssetKind::Data:
            out.asset = std::make_shared<engine::DataAsset>(name, std::move(compiled.source.data));
            break;
        case pack::AssetKind::Scene: out.error = address + ": a scene is loaded through the scene manager"; break;
    }
    return out;
}

SimulatedScene compileSimulatedScene(const std::string& address) {
    Compiled compiled = compile(address);
    SimulatedScene out;
    if (!compiled.error.empty()) {
        out.error = std::move(compiled.error);
    } else if (compiled.kind != pack::AssetKind::Scene) {
        out.error = address + ": not a scene";
    } else {
        out.ok = true;
        out.tree = std::move(compiled.source.tree);
    }
    return out;
}

// Walks the references with a list of addresses still to visit. If a names b and c, and b names a
// and c, then visiting a records b and c; visiting b adds nothing, as a is the start and c is
// already recorded. Inserting before queueing is what ends the walk when assets refer to each
// other in a circle. A reference whose file is missing is still listed, since the file is looked
// for only on its own visit.
std::vector<std::string> simulatedReferences(const std::string& address) {
    std::set<std::string> reached;
    std::vector<std::string> pending{address};
    while (!pending.empty()) {
        std::string next = std::move(pending.back());
        pending.pop_back();
        // Text carries no references; reading it would only cost.
        if (content::Assets::simulationFile(next).empty() || SimulatedTree::kindOf(next) == pack::AssetKind::Text) continue;
        // The error is not looked at: after a fault the references are still empty, so the walk
        // just goes no further from here.
        Compiled compiled = compile(next);
        for (auto& reference : compiled.source.references)
            if (reference != address && reached.insert(reference).second) pending.push_back(std::move(reference));
    }
    return {reached.begin(), reached.end()};
}

}  // namespace resource
