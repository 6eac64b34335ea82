/*
 * Stores a material's values in maps keyed by property name and reads them back, with a zero value
 * or null for a missing name. Colours and vectors go through the same map, so either accessor sees
 * what the other wrote. The maps and the keyword set compare with std::less<>, which lets a
 * string_view be looked up without building a std::string.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Object(std::move(name)), shader_(std::move(shader)) {}

// The value maps and keywords are copied, so later setters on one material leave the other alone.
// The shader and textures are shared pointers and still refer to the same objects. Copying a copy
// appends the suffix again: "Rock (Instance) (Instance)".
std::shared_ptr<Material> Material::copyOf(const Material& original) {
    auto copy = std::make_shared<Material>(original.shader_, original.name() + " (Instance)");
    copy->vectors_ = original.vectors_;
    copy->floats_ = original.floats_;
    copy->textures_ = original.textures_;
    copy->keywords_ = original.keywords_;
    copy->renderQueue_ = original.renderQueue_;
    return copy;
}

std::string Material::shaderName() const { return shader_ ? shader_->name() : std::string(); }

template <class Map, class Value>
void Material::put(Map& map, std::string_view name, Value value) {
    // Looks up first so that the key string is allocated for a new name and not for an overwrite.
    auto found = map.find(name);
    if (found != map.end())
        found->second = std::move(value);
    else
        map.emplace(std::string(name), std::move(value));
}

// Keywords are not properties and do not count here.
bool Material::hasProperty(std::string_view name) const {
    return vectors_.contains(name) || floats_.contains(name) || textures_.contains(name);
}

Color Material::color(std::string_view name) const {
    glm::vec4 v = vector(name);
    return {v.x, v.y, v.z, v.w};
}

void Material::setColor(std::string_view name, const Color& value) {
    put(vectors_, name, glm::vec4(value.r, value.g, value.b, value.a));
}

glm::vec4 Material::vector(std::string_view name) const {
    auto found = vectors_.find(name);
    return found == vectors_.end() ? glm::vec4(0.0f) : found->second;
}

void Material::setVector(std::string_view name, const glm::vec4& value) { put(vectors_, name, value); }

float Material::floatValue(std::string_view name) const {
    auto found = floats_.find(name);
    return found == floats_.end() ? 0.0f : found->second;
}

void Material::setFloat(std::string_view name, float value) { put(floats_, name, value); }

std::shared_ptr<Texture> Material::texture(std::string_view name) const {
    auto found = textures_.find(name);
    return found == textures_.end() ? nullptr : found->second;
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> value) {
    put(textures_, name, std::move(value));
}

void Material::enableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }

// Erases through an iterator because erasing a set element directly by string_view needs C++23. An
// absent keyword is ignored.
void Material::disableKeyword(std::string_view keyword) {
    auto found = keywords_.find(keyword);
    if (found != keywords_.end()) keywords_.erase(found);
}

bool Material::isKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }

}  // namespace engine
