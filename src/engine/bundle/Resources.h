#pragma once
// Releasing loaded assets apart from their bundles.
#include <cstddef>
#include <memory>

namespace engine {

class Asset;

class Resources {
public:
    // Destroys one asset and frees its content; loading its entry again reads it anew.
    // Object templates are refused (logged): they go with their bundle or the sweep.
    static bool unloadAsset(const std::shared_ptr<Asset>& asset);
    // Destroys every object loaded from an open bundle that nothing but its bundle holds;
    // the number destroyed.
    static size_t unloadUnusedAssets();
};

}  // namespace engine
