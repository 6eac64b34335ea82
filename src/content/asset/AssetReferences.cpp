#include "content/asset/AssetReferences.h"

#include <memory>
#include <utility>

#include "content/ContentParts.h"
#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/Manifest.h"
#include "content/config/Assets.h"
#include "content/request/PathTable.h"

namespace content {
namespace {

// One node per address: its count and its cached references. Nodes stay where they are
// until their owner goes, so a node keeps direct links to the nodes of the addresses it
// references and a retain or release hashes one address, not each referenced one.
struct Node {
    explicit Node(std::string_view address) : path(address) {}
    std::string path;
    int32_t count = 0;
    bool counted = false;          // retained at least once, directly or as a reference
    bool referencesCached = false;
    bool referenceNodesLinked = false;
    std::vector<std::string> referenced;
    std::vector<Node*> referenceNodes;  // the nodes of `referenced`, all counted
};

struct PathOfNode {
    std::string_view operator()(const Node& node) const { return node.path; }
};
using ByPath = PathTable<Node, PathOfNode>;

// Never repeats in the process: a Link kept from an earlier owner's nodes is recognised and
// not followed.
uint64_t nextGeneration = 0;

struct ReferenceState {
    ByPath nodes;
    uint64_t generation = nextGeneration++;
    AssetReferences::Lookup getFunc = AssetReferences::runtimeGet;
    AssetReferences::Lookup getFuncLabel = AssetReferences::runtimeGetByLabel;
    bool enable = true;
};

constinit engine::Owned<ReferenceState> owned{"the asset references", "content::ContentRuntime"};
ReferenceState& state() { return owned.current(); }

Node& nodeOf(const HashedPath& path) {
    auto& nodes = state().nodes;
    if (const auto* found = nodes.find(path)) return **found;
    auto node = std::make_shared<Node>(path.text);
    Node& created = *node;
    nodes.insert(path.hash, std::move(node));
    return created;
}

Node& nodeOf(std::string_view path) { return nodeOf(HashedPath(path)); }

Node* findNode(std::string_view path) {
    const auto* found = state().nodes.find(HashedPath(path));
    return found ? found->get() : nullptr;
}

// Whether the asset lookup is still the default one, runtimeGet.
bool lookupIsRuntimeGet(const AssetReferences::Lookup& lookup) {
    using Plain = std::vector<std::string> (*)(std::string_view);
    const Plain* target = lookup.target<Plain>();
    return target && *target == &AssetReferences::runtimeGet;
}

// `record`, when given, is the catalogue record of `path` that the caller already holds:
// the default lookup would only find it again.
const std::vector<std::string>& referencesOf(Node& node, std::string_view path, bool label,
                                             const ManifestAsset* record = nullptr) {
    if (node.referencesCached) return node.referenced;
    auto& s = state();
    const AssetReferences::Lookup& lookup = label ? s.getFuncLabel : s.getFunc;
    std::vector<std::string> referenced;
    if (!label && record && record->manifest && record->path == path && lookupIsRuntimeGet(lookup))
        referenced = record->manifest->referencedPathsOf(*record);
    else if (lookup)
        referenced = lookup(path);
    node.referenced = std::move(referenced);
    node.referencesCached = true;
    return node.referenced;
}

}  // namespace

engine::OwnedPart parts::assetReferences() { return owned.create(); }

void AssetReferences::retain(std::string_view path, bool label) { retain(HashedPath(path), label); }

void AssetReferences::retain(const HashedPath& path, bool label) { retainLinked(path, label); }

AssetReferences::Link AssetReferences::retainLinked(const HashedPath& path, bool label, const ManifestAsset* record) {
    auto& s = state();
    if (!s.enable) return {};
    Node& own = nodeOf(path);
    own.counted = true;
    ++own.count;
    if (!own.referenceNodesLinked) {
        const auto& referenced = referencesOf(own, path.text, label, record);
        own.referenceNodes.clear();
        own.referenceNodes.reserve(referenced.size());
        for (const auto& address : referenced) {
            Node& node = nodeOf(address);
            node.counted = true;
            own.referenceNodes.push_back(&node);
        }
        own.referenceNodesLinked = true;
    }
    for (Node* node : own.referenceNodes) ++node->count;
    return Link{&own, s.generation};
}

int32_t AssetReferences::release(std::string_view path, bool label) { return release(HashedPath(path), label); }

int32_t AssetReferences::release(const HashedPath& path, bool label) { return release(Link{}, path, label); }

int32_t AssetReferences::release(const Link& link, const HashedPath& path, bool label) {
    auto& s = state();
    if (!s.enable) return 1;
    // Nodes stay where they are while their owner lives, so a link of this generation is the node.
    Node& own = link.node && link.generation == s.generation ? *static_cast<Node*>(link.node) : nodeOf(path);
    int32_t remaining = 0;
    if (own.counted) remaining = --own.count;
    if (own.referenceNodesLinked) {
        for (Node* node : own.referenceNodes) --node->count;
        return remaining;
    }
    // Never retained: only the references that have a count of their own lose one.
    for (const auto& address : referencesOf(own, path.text, label))
        if (Node* node = findNode(address); node && node->counted) --node->count;
    return remaining;
}

const std::vector<std::string>& AssetReferences::getDependencies(std::string_view path, bool label) {
    return referencesOf(nodeOf(path), path, label);
}

std::vector<std::string> AssetReferences::runtimeGet(std::string_view path) {
    AssetRef asset;
    if (!Assets::tryGetAsset(path, asset) || !asset || !asset->manifest) return {};
    return asset->manifest->referencedPathsOf(*asset);
}

std::vector<std::string> AssetReferences::runtimeGetByLabel(std::string_view label) {
    AssetListRef list;
    if (!Assets::tryGetAssets(label, list) || !list) return {};
    return referencedPathsOfLabel(*list);
}

int32_t AssetReferences::count(std::string_view path) {
    const Node* node = findNode(path);
    return node && node->counted ? node->count : 0;
}

bool AssetReferences::hasCount(std::string_view path) {
    const Node* node = findNode(path);
    return node && node->counted;
}

AssetReferences::Lookup& AssetReferences::getFunc() { return state().getFunc; }
AssetReferences::Lookup& AssetReferences::getFuncLabel() { return state().getFuncLabel; }
bool AssetReferences::enable() { return state().enable; }
void AssetReferences::setEnable(bool on) { state().enable = on; }

}  // namespace content
