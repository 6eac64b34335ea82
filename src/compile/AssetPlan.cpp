/*
 * Decides which source files are packed, under which address, in which bundle and as what kind.
 * AssetPlan::make first lets the bundle patterns claim files, then applies the kind, label and
 * address mode rules to the claimed files, and finally builds an index sorted by address. The
 * assets themselves stay in source path order, and other code refers to them by position in that
 * list. The index fills the bundles and lets find use a binary search. Conflicts and patterns that
 * match nothing throw PackError.
 */
#include "compile/AssetPlan.h"

#include <algorithm>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "compile/PackError.h"
#include "compile/PathPattern.h"
#include "compile/SourceTree.h"

namespace pack {
namespace {

// Records who took a source file: the group's index in the description, the bundle's index within
// that group, and the pattern that matched first, kept for error messages.
struct Claim {
    size_t group;
    size_t bundle;
    std::string pattern;
};

std::string extensionOf(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name: "a.b/c" has no extension, while
    // "a/b.c.ogg" gives "ogg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

// Any name other than these three, including a misspelt one, gives LoadByName.
content::EAddressMode addressModeNamed(const std::string& name) {
    if (name == "LoadByPath") return content::EAddressMode::LoadByPath;
    if (name == "LoadDependencies") return content::EAddressMode::LoadDependencies;
    if (name == "LoadBylabel") return content::EAddressMode::LoadBylabel;
    return content::EAddressMode::LoadByName;
}

std::string describeClaim(const BuildDescription& description, const Claim& claim) {
    const auto& group = description.groups[claim.group];
    return fmt::format("bundle \"{}\" of group \"{}\" (pattern \"{}\")", group.bundles[claim.bundle].name, group.name,
                       claim.pattern);
}

// The value each claimed source gets from `rules`; a source matched by two rules with
// different values is a fault, and so is a pattern that matches no packed source.
std::map<std::string, std::string> applyRules(const std::vector<PatternRule>& rules,
                                              const std::map<std::string, Claim>& claimed, const char* what) {
    std::map<std::string, std::string> values;
    for (const auto& rule : rules) {
        for (const auto& text : rule.patterns) {
            PathPattern pattern(text, rule.where);
            // Tracked for each pattern, so one that matches nothing is reported even when others
            // in the same rule match.
            bool any = false;
            for (const auto& [source, claim] : claimed) {
                if (!pattern.matches(source)) continue;
                any = true;
                // emplace keeps the value that is already there. A second match is accepted when
                // it brings the same value and is a conflict otherwise.
                auto [it, fresh] = values.emplace(source, rule.value);
                if (!fresh && it->second != rule.value)
                    throw PackError(fmt::format("{}: {} gets two {}s, \"{}\" and \"{}\"", rule.where, source, what,
                                                it->second, rule.value));
            }
            if (!any)
                throw PackError(fmt::format("{}: the pattern \"{}\" matches no packed file", rule.where, text));
        }
    }
    return values;
}

}  // namespace

// Source forms that the packer compiles; everything else is packed as its bytes.
AssetKind kindByExtension(const std::string& path) {
    static const std::map<std::string, AssetKind, std::less<>> kinds = {
        {"prefab", AssetKind::Template}, {"scene", AssetKind::Scene},     {"asset", AssetKind::Data},
        {"mat", AssetKind::Data},        {"controller", AssetKind::Data}, {"playable", AssetKind::Data},
        {"anim", AssetKind::Data},       {"shader", AssetKind::Data},     {"shadervariants", AssetKind::Data},
        {"ui", AssetKind::UiPackage},
    };
    // The lookup is case-sensitive, and a path without an extension is looked up as an empty
    // string, which is not in the table and so gives Text.
    auto it = kinds.find(extensionOf(path));
    return it == kinds.end() ? AssetKind::Text : it->second;
}

AssetKind kindNamed(const std::string& name) {
    if (name == "template") return AssetKind::Template;
    if (name == "scene") return AssetKind::Scene;
    if (name == "data") return AssetKind::Data;
    return AssetKind::Text;
}

// Replaces each ".lua" in the path, not just the one at the end: "ui/main.lua" becomes
// "ui/main.bytes", and "a.lua.b.lua" becomes "a.bytes.b.bytes". The two roots keep the 32-bit and
// 64-bit copies of a script at separate addresses.
std::string scriptAddress(const std::string& pathBelowRoot, bool is64Bit) {
    std::string rewritten;
    for (size_t i = 0; i < pathBelowRoot.size();) {
        if (pathBelowRoot.compare(i, 4, ".lua") == 0) {
            rewritten += ".bytes";
            i += 4;
        } else {
            rewritten += pathBelowRoot[i++];
        }
    }
    return std::string(is64Bit ? "Assets/Libraries/LuaScripts_64/" : "Assets/Libraries/LuaScripts_32/") + rewritten;
}

AssetPlan AssetPlan::make(const BuildDescription& description, const SourceTree& tree) {
    // 1. Bundles claim files.
    std::map<std::string, Claim> claimed;
    for (size_t g = 0; g < description.groups.size(); ++g) {
        const auto& group = description.groups[g];
        for (size_t b = 0; b < group.bundles.size(); ++b) {
            const auto& bundle = group.bundles[b];
            for (const auto& text : bundle.assets) {
                PathPattern pattern(text, bundle.where);
                bool any = false;
                for (const auto& file : tree.files()) {
                    if (!pattern.matches(file)) continue;
                    any = true;
                    // Checked only after a match, so an unusable name elsewhere in the tree does
                    // not stop the build.
                    if (!isUsableSourcePath(file))
                        throw PackError(fmt::format("{}: the name holds '\\' or a control character", file));
                    Claim claim{g, b, text};
                    auto [it, fresh] = claimed.emplace(file, claim);
                    // Overlapping patterns of one bundle may match the same file, and the first
                    // claim stands. A match from any other bundle is a fault, even within the same
                    // group.
                    if (fresh || (it->second.group == g && it->second.bundle == b)) continue;
                    throw PackError(fmt::format("{} is in two {}: {} and {}", file,
                                                it->second.group == g ? "bundles" : "groups",
                                                describeClaim(description, it->second), describeClaim(description, claim)));
                }
                if (!any)
                    throw PackError(pattern.hasWildcards()
                                        ? fmt::format("{}: the pattern \"{}\" matches no file", bundle.where, text)
                                        : fmt::format("{}: the file \"{}\" is missing", bundle.where, text));
            }
        }
    }

    // 2. Kinds, labels and address modes.
    auto kinds = applyRules(description.kinds, claimed, "kind");
    auto labels = applyRules(description.labels, claimed, "label");
    auto modes = applyRules(description.addressModes, claimed, "address mode");
    // The closing slash keeps a sibling folder out: with the root "Lua", a file in "LuaExtra/"
    // does not count as a script.
    const std::string scriptPrefix = description.scripts.root + "/";

    AssetPlan plan;
    // The map is ordered by source path, so asset positions do not depend on the order of the
    // bundles or of the file list.
    for (const auto& [source, claim] : claimed) {
        PlannedAsset asset;
        asset.source = source;
        asset.group = claim.group;
        asset.bundle = claim.bundle;
        if (auto it = labels.find(source); it != labels.end()) asset.label = it->second;
        if (auto it = modes.find(source); it != modes.end()) asset.addressMode = addressModeNamed(it->second);
        auto kind = kinds.find(source);
        // A kind rule takes precedence: a .lua file below the script root that has one is packed
        // as an ordinary asset at its own path.
        bool script = kind == kinds.end() && source.starts_with(scriptPrefix) && source.ends_with(".lua");
        if (!script) {
            asset.address = source;
            asset.kind = kind != kinds.end() ? kindNamed(kind->second) : kindByExtension(source);
            // The UI toolkit reads a package's description at its source path + ".bytes".
            // Sounds the loader would not read as plain assets are packed as bytes: a UI
            // package finds its sounds at <source>.bytes (music.ogg.bytes).
            const std::string extension = extensionOf(source);
            if (asset.kind == AssetKind::UiPackage || extension == "ogg" || extension == "flac") asset.address += ".bytes";
            plan.assets_.push_back(std::move(asset));
            continue;
        }
        std::string below = source.substr(scriptPrefix.size());
        // Drops ".lua". With the root "Lua", the source "Lua/ui/main.lua" gives "ui/main.lua"
        // below the root and the chunk name "ui/main".
        asset.chunkName = below.substr(0, below.size() - 4);
        // Each script becomes two neighbouring assets, the 32-bit one first, which share source,
        // chunk name, label, mode and bundle and differ in address and kind.
        for (bool is64Bit : {false, true}) {
            PlannedAsset chunk = asset;
            chunk.address = scriptAddress(below, is64Bit);
            chunk.kind = is64Bit ? AssetKind::Script64 : AssetKind::Script32;
            plan.assets_.push_back(std::move(chunk));
        }
    }

    // 3. One source per address; bundles list their assets in address order.
    plan.byAddress_.resize(plan.assets_.size());
    // Sorts positions instead of the assets, so the order of the asset list stays untouched.
    for (size_t i = 0; i < plan.assets_.size(); ++i) plan.byAddress_[i] = i;
    std::sort(plan.byAddress_.begin(), plan.byAddress_.end(),
              [&](size_t a, size_t b) { return plan.assets_[a].address < plan.assets_[b].address; });
    // Equal addresses are neighbours after the sort, so comparing adjacent pairs is enough. A
    // clash can come from an added suffix: "Main.ui" is packed as "Main.ui.bytes", which a file of
    // that name would also claim.
    for (size_t i = 1; i < plan.byAddress_.size(); ++i) {
        const auto& a = plan.assets_[plan.byAddress_[i - 1]];
        const auto& b = plan.assets_[plan.byAddress_[i]];
        if (a.address == b.address)
            throw PackError(fmt::format("the address {} comes from two files: {} and {}", a.address, a.source, b.source));
    }
    // Groups and bundles are created in the description's order, empty ones included, so the
    // indices stored in the assets fit here too. They keep pointers into the description, which
    // must therefore outlive the plan.
    for (const auto& group : description.groups) {
        PlannedGroup planned{&group, {}};
        for (const auto& bundle : group.bundles) planned.bundles.push_back(PlannedBundle{&bundle, {}});
        plan.groups_.push_back(std::move(planned));
    }
    // Walking the sorted index gives each bundle its positions in address order without another
    // sort.
    for (size_t position : plan.byAddress_) {
        const auto& asset = plan.assets_[position];
        plan.groups_[asset.group].bundles[asset.bundle].assets.push_back(position);
    }
    return plan;
}

// Binary search that relies on byAddress_ being sorted by address. lower_bound stops at the first
// address not less than the key, which may be a different one, hence the equality test. The result
// points into the plan's own list and is valid only as long as that list is.
const PlannedAsset* AssetPlan::find(const std::string& address) const {
    auto it = std::lower_bound(byAddress_.begin(), byAddress_.end(), address,
                               [&](size_t position, const std::string& key) { return assets_[position].address < key; });
    if (it == byAddress_.end() || assets_[*it].address != address) return nullptr;
    return &assets_[*it];
}

}  // namespace pack
