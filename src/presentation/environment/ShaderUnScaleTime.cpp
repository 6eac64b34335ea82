/*
 * Publishes the engine's unscaled frame time and running time as global shader values on each
 * update, narrowing both to float.
 */
#include "presentation/environment/ShaderUnScaleTime.h"

#include "engine/render/Shader.h"
#include "engine/time/Time.h"

namespace environment {

void ShaderUnScaleTime::update() {
    engine::Shader::setGlobalFloat("_UnScaledDeltaTime", static_cast<float>(engine::Time::unscaledDeltaTime()));
    engine::Shader::setGlobalFloat("_UnScaledTime", static_cast<float>(engine::Time::unscaledTime()));
}

}  // namespace environment
