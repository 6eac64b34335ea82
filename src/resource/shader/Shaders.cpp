/*
 * Keeps named shaders in one map, beside the engine lookup and a warm-up counter, all in a single
 * owned state that parts::shaders creates. Cache fills the map in bulk and leaves existing entries
 * alone. Find reads the map first and falls back to the lookup, overwriting an entry that is no
 * longer alive.
 */
#include "resource/shader/Shaders.h"

#include "resource/ResourceParts.h"


namespace resource {
namespace {

struct ShaderState {
    std::map<std::string, std::shared_ptr<engine::DataAsset>, std::less<>> shaderMap;
    size_t warmedUp = 0;
    Shaders::EngineLookup engineLookup;
};

constinit engine::Owned<ShaderState> owned{"the shader cache", "resource::ResourceRuntime"};
ShaderState& state() { return owned.current(); }

bool isDataOfType(const engine::Object* object, std::string_view type) {
    // The cast of a null object gives null, so null is simply of no type.
    auto* data = dynamic_cast<const engine::DataAsset*>(object);
    return data && data->dataType() == type;
}

}  // namespace

engine::OwnedPart parts::shaders() { return owned.create(); }

std::shared_ptr<engine::DataAsset> Shaders::Find(const std::string& name) {
    auto& map = state().shaderMap;
    auto found = map.find(name);
    if (found != map.end() && !engine::isNull(found->second.get())) return found->second;
    auto& lookup = state().engineLookup;
    auto shader = lookup ? lookup(name) : nullptr;
    if (!shader || engine::isNull(shader.get())) return nullptr;
    // Stored under the shader's own name, not the one asked for: if the lookup answers "A" with a
    // shader named "B", the entry is "B" and the next Find("A") asks the lookup again.
    map.insert_or_assign(nameOf(*shader), shader);
    return shader;
}

void Shaders::setEngineLookup(EngineLookup lookup) { state().engineLookup = std::move(lookup); }

void Shaders::Cache(const std::vector<std::shared_ptr<engine::DataAsset>>& shaders) {
    auto& map = state().shaderMap;
    // A taken name stays taken here even when its shader is no longer alive.
    for (const auto& shader : shaders)
        if (shader) map.emplace(nameOf(*shader), shader);
}

void Shaders::CleanCache() { state().shaderMap.clear(); }
size_t Shaders::count() { return state().shaderMap.size(); }

bool Shaders::isShader(const engine::Object* object) { return isDataOfType(object, shaderType); }
bool Shaders::isVariantCollection(const engine::Object* object) { return isDataOfType(object, variantCollectionType); }

std::string Shaders::nameOf(const engine::DataAsset& shader) {
    if (auto name = shader.get<std::string>("name"); name && !name->empty()) return *name;
    return shader.name();
}

void Shaders::WarmUp(const std::shared_ptr<engine::DataAsset>& collection) {
    if (collection) ++state().warmedUp;
}

size_t Shaders::warmedUpCount() { return state().warmedUp; }

}  // namespace resource
