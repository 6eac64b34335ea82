/*
 * Compiles planned assets one by one into bytes, object trees or data records, then works out what
 * each depends on. compileSource picks the compiler by asset kind and returns the addresses the
 * asset refers to. resolveReferences turns those addresses into plan positions, and Closure
 * follows the positions to the full set of dependencies. The closure pass runs after the compile
 * loop because it can reach an asset at any position, including later ones.
 */
#include "compile/AssetCompiler.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "compile/PackError.h"
#include "compile/RecordCompiler.h"
#include "compile/ScriptCompiler.h"
#include "compile/SourceLookup.h"
#include "engine/ui/UiPackageFormat.h"

namespace pack {
namespace {

// Reads the script and compiles it under the plan's chunk name. A compile error is rethrown with
// the source path in front, so the message tells which file failed.
std::string compileScript(const PlannedAsset& asset, const SourceLookup& sources, const ScriptCompiler& scripts,
                          bool bytecode) {
    std::string source = sources.read(asset.source);
    CompiledChunk chunk = scripts.compile(source, asset.chunkName, bytecode);
    if (!chunk.ok) throw PackError(fmt::format("{}: {}", asset.source, chunk.error));
    return std::move(chunk.bytes);
}

// A package is named by its file: Assets/Libraries/UI/Main/Main.ui is "Main".
std::string compileUiPackage(const PlannedAsset& asset, const SourceLookup& sources) {
    const std::string& path = asset.source;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Cuts off the three characters of ".ui". The plan gives the UiPackage kind only to files with
    // that extension, so the name is long enough; "Main.ui" has 7 characters and keeps 4. A path
    // without a slash gives an empty folder.
    std::string name = file.substr(0, file.size() - 3);
    std::string error;
    auto compiled = engine::ui::compilePackageSource(sources.read(path), name, folder, error);
    if (!compiled) throw PackError(fmt::format("{}: {}", path, error));
    return std::move(*compiled);
}

// Direct references, as plan positions, checked for existence and group.
std::vector<size_t> resolveReferences(const AssetPlan& plan, const PlannedAsset& asset, const ReferenceList& references) {
    const auto& assets = plan.assets();
    // The set drops repeated references and yields the positions in ascending order.
    std::set<size_t> found;
    for (const auto& address : references) {
        const PlannedAsset* target = plan.find(address);
        if (!target) throw PackError(fmt::format("{} references {}, which is not packed", asset.source, address));
        if (target->group != asset.group)
            throw PackError(fmt::format("{} references {}, which is in group \"{}\"; an asset can depend only on assets "
                                        "of its own group",
                                        asset.source, address, plan.groups()[target->group].description->name));
        // find returns a pointer into this same asset vector, so the pointer difference is the
        // plan position.
        found.insert(static_cast<size_t>(target - assets.data()));
    }
    return {found.begin(), found.end()};
}

// Depth-first walk over the direct references that keeps each finished closure, so an asset shared
// by many others is expanded once. If A refers to B and B to C, visiting A first finishes C with
// nothing, then B with {C}, then A with {B, C}.
class Closure {
public:
    Closure(const AssetPlan& plan, const std::vector<std::vector<size_t>>& direct)
        : plan_(plan), direct_(direct), state_(direct.size(), State::Unvisited), closure_(direct.size()) {}

    std::vector<size_t> of(size_t asset) {
        visit(asset);
        return {closure_[asset].begin(), closure_[asset].end()};
    }

private:
    enum class State { Unvisited, Visiting, Done };

    void visit(size_t asset) {
        if (state_[asset] == State::Done) return;
        // Visiting means the asset is still on the current path, so the walk has come back to it.
        // An asset that refers to itself ends here too.
        if (state_[asset] == State::Visiting) throw PackError("dependency cycle: " + cycleThrough(asset));
        state_[asset] = State::Visiting;
        path_.push_back(asset);
        for (size_t next : direct_[asset]) {
            visit(next);
            closure_[asset].insert(next);
            // The closure of next is complete once visit returns, so merging it brings in the
            // indirect dependencies without walking them again.
            closure_[asset].insert(closure_[next].begin(), closure_[next].end());
        }
        path_.pop_back();
        state_[asset] = State::Done;
    }

    // Prints only the loop and leaves out the assets that led to it: with positions 5, 2, 7 on the
    // path and 2 reached again, the chain is 2 -> 7 -> 2, written as addresses.
    std::string cycleThrough(size_t asset) const {
        std::string chain;
        auto start = std::find(path_.begin(), path_.end(), asset);
        for (auto it = start; it != path_.end(); ++it) chain += plan_.assets()[*it].address + " -> ";
        return chain + plan_.assets()[asset].address;
    }

    // Both are held by reference, so the plan and the direct lists must outlive the Closure.
    const AssetPlan& plan_;
    const std::vector<std::vector<size_t>>& direct_;
    std::vector<State> state_;
    std::vector<std::set<size_t>> closure_;
    std::vector<size_t> path_;
};

}  // namespace

CompiledSource compileSource(const PlannedAsset& asset, const SourceLookup& sources, RecordCompiler& records,
                             const ScriptCompiler& scripts, bool bytecode) {
    CompiledSource out;
    switch (asset.kind) {
        case AssetKind::Text: out.bytes = sources.read(asset.source); break;
        case AssetKind::UiPackage: out.bytes = compileUiPackage(asset, sources); break;
        // The 32-bit copy is compiled with bytecode off whatever the setting says; only the 64-bit
        // copy follows it.
        case AssetKind::Script32: out.bytes = compileScript(asset, sources, scripts, false); break;
        case AssetKind::Script64: out.bytes = compileScript(asset, sources, scripts, bytecode); break;
        case AssetKind::Template: {
            // Copied rather than moved, because the compiled template stays with records for later
            // use. Scenes and data records come back by value and can be moved out.
            const CompiledTree& made = records.compileTemplate(asset);
            out.tree = made.tree;
            out.references = made.references;
            break;
        }
        case AssetKind::Scene: {
            CompiledTree made = records.compileScene(asset);
            out.tree = std::move(made.tree);
            out.references = std::move(made.references);
            break;
        }
        case AssetKind::Data: {
            CompiledData made = records.compileData(asset);
            out.data = std::move(made.record);
            out.references = std::move(made.references);
            break;
        }
    }
    return out;
}

std::vector<CompiledAsset> compileAssets(const BuildDescription& description, const AssetPlan& plan,
                                         const SourceTree& tree, const ScriptCompiler& scripts) {
    PlanSources sources(plan, tree);
    // One compiler serves the whole loop, so templates compiled for one asset can be reused by the
    // next.
    RecordCompiler records(sources);
    const auto& assets = plan.assets();
    std::vector<CompiledAsset> compiled(assets.size());
    std::vector<std::vector<size_t>> direct(assets.size());
    for (size_t i = 0; i < assets.size(); ++i) {
        CompiledSource made = compileSource(assets[i], sources, records, scripts, description.scripts.bytecode);
        compiled[i].bytes = std::move(made.bytes);
        compiled[i].tree = std::move(made.tree);
        compiled[i].data = std::move(made.data);
        direct[i] = resolveReferences(plan, assets[i], made.references);
    }
    Closure closure(plan, direct);
    for (size_t i = 0; i < assets.size(); ++i) compiled[i].depends = closure.of(i);
    return compiled;
}

}  // namespace pack
