/*
 * Keeps shaders and global values by name in the current RenderState, so that state must exist
 * before any of these calls. Setters overwrite an existing entry in place and build a std::string
 * key only for a new name. Look-ups never insert: an unknown name gives null or nullopt.
 */
#include "engine/render/Shader.h"

#include "engine/render/RenderState.h"

namespace engine {

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    auto& shaders = RenderState::current().shaders;
    auto found = shaders.find(name);
    // A destroyed shader can still sit in the map; it counts as absent, so findOrAdd registers a
    // new one over it.
    return found == shaders.end() || found->second->isDestroyed() ? nullptr : found->second;
}

std::shared_ptr<Shader> Shader::add(std::string name) {
    // The shader takes a copy of the name, because the next line moves the name into the map key.
    // Holders of a replaced shader keep the old object.
    auto shader = std::make_shared<Shader>(name);
    RenderState::current().shaders[std::move(name)] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::findOrAdd(std::string_view name) {
    auto shader = find(name);
    return shader ? shader : add(std::string(name));
}

void Shader::setGlobalFloat(std::string_view name, float value) {
    auto& floats = RenderState::current().globalFloats;
    auto found = floats.find(name);
    if (found != floats.end())
        found->second = value;
    else
        floats.emplace(std::string(name), value);
}

void Shader::setGlobalVector(std::string_view name, const glm::vec4& value) {
    auto& vectors = RenderState::current().globalVectors;
    auto found = vectors.find(name);
    if (found != vectors.end())
        found->second = value;
    else
        vectors.emplace(std::string(name), value);
}

// nullopt means the value was never set, which callers can tell apart from a stored 0.
std::optional<float> Shader::globalFloat(std::string_view name) {
    auto& floats = RenderState::current().globalFloats;
    auto found = floats.find(name);
    return found == floats.end() ? std::nullopt : std::optional<float>(found->second);
}

std::optional<glm::vec4> Shader::globalVector(std::string_view name) {
    auto& vectors = RenderState::current().globalVectors;
    auto found = vectors.find(name);
    return found == vectors.end() ? std::nullopt : std::optional<glm::vec4>(found->second);
}

}  // namespace engine
