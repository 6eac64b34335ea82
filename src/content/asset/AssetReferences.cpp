#include "content/asset/AssetReferences.h"

#include <unordered_map>
#include <utility>

#include "content/catalogue/KeyedHash.h"
#include "content/catalogue/Manifest.h"
#include "content/config/Assets.h"
#include "engine/testing/Reset.h"

namespace content {
namespace {

template <class T>
using ByPath = std::unordered_map<std::string, T, KeyedStringHash, std::equal_to<>>;

struct ReferenceState {
    ByPath<int32_t> assetWithReferences;
    ByPath<std::vector<std::string>> assetWithDependencies;
    AssetReferences::Lookup getFunc = AssetReferences::runtimeGet;
    AssetReferences::Lookup getFuncLabel = AssetReferences::runtimeGetByLabel;
    bool enable = true;
};

ReferenceState& state() {
    static auto* state = [] {
        auto* created = new ReferenceState();
        engine::addResetHook([created] { *created = ReferenceState(); });
        return created;
    }();
    return *state;
}

}  // namespace

void AssetReferences::retain(std::string_view path, bool label) {
    auto& s = state();
    if (!s.enable) return;
    auto own = s.assetWithReferences.find(path);
    if (own == s.assetWithReferences.end()) own = s.assetWithReferences.emplace(std::string(path), 0).first;
    ++own->second;
    for (const auto& referenced : getDependencies(path, label)) {
        auto found = s.assetWithReferences.find(referenced);
        if (found == s.assetWithReferences.end()) found = s.assetWithReferences.emplace(referenced, 0).first;
        ++found->second;
    }
}

int32_t AssetReferences::release(std::string_view path, bool label) {
    auto& s = state();
    if (!s.enable) return 1;
    int32_t remaining = 0;
    if (auto own = s.assetWithReferences.find(path); own != s.assetWithReferences.end()) remaining = --own->second;
    for (const auto& referenced : getDependencies(path, label))
        if (auto found = s.assetWithReferences.find(referenced); found != s.assetWithReferences.end()) --found->second;
    return remaining;
}

const std::vector<std::string>& AssetReferences::getDependencies(std::string_view path, bool label) {
    auto& s = state();
    if (auto cached = s.assetWithDependencies.find(path); cached != s.assetWithDependencies.end()) return cached->second;
    const Lookup& lookup = label ? s.getFuncLabel : s.getFunc;
    std::vector<std::string> referenced = lookup ? lookup(path) : std::vector<std::string>();
    return s.assetWithDependencies.emplace(std::string(path), std::move(referenced)).first->second;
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
    auto& counts = state().assetWithReferences;
    auto found = counts.find(path);
    return found == counts.end() ? 0 : found->second;
}

bool AssetReferences::hasCount(std::string_view path) { return state().assetWithReferences.count(path) != 0; }

AssetReferences::Lookup& AssetReferences::getFunc() { return state().getFunc; }
AssetReferences::Lookup& AssetReferences::getFuncLabel() { return state().getFuncLabel; }
bool AssetReferences::enable() { return state().enable; }
void AssetReferences::setEnable(bool on) { state().enable = on; }

}  // namespace content
