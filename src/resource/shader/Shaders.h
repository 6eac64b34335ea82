#pragma once
// The name-to-shader cache that the loader fills from the "shader" label at start and the
// scripts query. Shaders are data assets of type "Shader"; a shader's name is its "name"
// property (as materials name it), else the asset's own name.
//
// Find asks the engine (the lookup given to setEngineLookup) for a name that the cache does
// not hold alive, and caches what it finds in place of a stale entry.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/Asset.h"

namespace resource {

class Shaders {
public:
    static constexpr std::string_view shaderType = "Shader";
    static constexpr std::string_view variantCollectionType = "ShaderVariantCollection";

    // The cached live shader of that name; else the engine's, cached; else none (nothing cached).
    static std::shared_ptr<engine::DataAsset> Find(const std::string& name);
    using EngineLookup = std::function<std::shared_ptr<engine::DataAsset>(const std::string& name)>;
    // The engine's shaders by name (none: the engine knows no shader beyond the cache).
    static void setEngineLookup(EngineLookup lookup);
    // Caches each shader under its name unless the name is taken: the first of a name wins.
    static void Cache(const std::vector<std::shared_ptr<engine::DataAsset>>& shaders);
    static void CleanCache();
    static size_t count();

    static bool isShader(const engine::Object* object);
    static bool isVariantCollection(const engine::Object* object);
    static std::string nameOf(const engine::DataAsset& shader);
    // Prepares the variants of a collection. The headless engine compiles nothing, so this
    // only notes that the collection was given.
    static void WarmUp(const std::shared_ptr<engine::DataAsset>& collection);
    static size_t warmedUpCount();
};

}  // namespace resource
