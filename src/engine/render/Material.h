#pragma once
// A material: a shader (by name) and the values it is drawn with: colours and vectors
// (one store, as the engine keeps them), floats, textures and keywords. Renderers share
// materials; a renderer's own instance is a copy made on first asking (Renderer::material).
// Reading a property the material does not hold gives the type's zero value, as the engine
// does, so callers that care ask hasProperty first.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material : public Object {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string name = "");
    const char* typeName() const override { return "Material"; }

    // A copy of every value under "<name> (Instance)": what a renderer's own material is.
    static std::shared_ptr<Material> copyOf(const Material& original);

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    // The shader's name, or "" when it has none.
    std::string shaderName() const;
    void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    bool hasProperty(std::string_view name) const;

    Color color(std::string_view name = "_Color") const;
    void setColor(std::string_view name, const Color& value);
    glm::vec4 vector(std::string_view name) const;
    void setVector(std::string_view name, const glm::vec4& value);
    float floatValue(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    std::shared_ptr<Texture> texture(std::string_view name) const;
    void setTexture(std::string_view name, std::shared_ptr<Texture> value);

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

    int32_t renderQueue() const { return renderQueue_; }
    void setRenderQueue(int32_t queue) { renderQueue_ = queue; }

private:
    template <class Map, class Value>
    static void put(Map& map, std::string_view name, Value value);

    std::shared_ptr<Shader> shader_;
    std::map<std::string, glm::vec4, std::less<>> vectors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::set<std::string, std::less<>> keywords_;
    int32_t renderQueue_ = -1;  // -1: the shader's own queue
};

}  // namespace engine
