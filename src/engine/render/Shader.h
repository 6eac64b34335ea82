#pragma once
// Shaders by name. Headless: a shader is its name plus the properties it declares, which
// is what materials and the host's look-ups observe. `find` answers only for shaders that
// content or code registered (the "shader" label loads them), as the engine's look-up
// answers only for shaders that are built in or loaded. Global shader values are the
// engine-wide values that every shader reads ("NIGHT_LERP", "_UnScaledTime").
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Shader : public Object {
public:
    explicit Shader(std::string name) : Object(std::move(name)) {}
    const char* typeName() const override { return "Shader"; }

    // The registered shader of that name, or null.
    static std::shared_ptr<Shader> find(std::string_view name);
    // Registers a shader under its name (replacing one of the same name) and returns it.
    static std::shared_ptr<Shader> add(std::string name);
    // Finds or registers: what a material made from content does for a shader it names.
    static std::shared_ptr<Shader> findOrAdd(std::string_view name);

    static void setGlobalFloat(std::string_view name, float value);
    static void setGlobalVector(std::string_view name, const glm::vec4& value);
    static std::optional<float> globalFloat(std::string_view name);
    static std::optional<glm::vec4> globalVector(std::string_view name);
};

}  // namespace engine
