#pragma once
// What the two kinds of model view share: the UI variant address rule, placements, the
// first active renderer and camera of a subtree, the UI image of a render texture, and
// switching a model's animation between scaled game time and unscaled real time.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiObjects.h"

namespace presentation {

// The address a view loads for `address`: the file name without its extension gets "_UI",
// the directory and extension stay; backslashes become slashes. "d/n.e" → "d/n_UI.e".
std::string uiVariantAddress(std::string_view address);

// Local position, rotation from Euler degrees and scale.
void applyPlacement(engine::Transform& transform, const glm::vec3& position, const glm::vec3& rotation,
                    const glm::vec3& scale);

engine::Renderer* firstActiveRenderer(engine::GameObject& object);
engine::Camera* firstActiveCamera(engine::GameObject& object);

// A UI image showing `texture` through a UI texture wrapping it, the size of `graph` (none:
// 0 x 0), drawn with `material` (none: the image's own). Not touchable: taps reach the graph.
std::shared_ptr<engine::ui::UiImage> makeModelImage(const std::shared_ptr<engine::Texture>& texture,
                                                    const engine::ui::UiGraph* graph,
                                                    std::shared_ptr<engine::Material> material);

// For `trans` and all its descendants: animation controllers in scaled game time at speed 1
// (`b` true) or unscaled real time at `speed` (`b` false). Nothing for none.
void SetNotTimeScale(engine::Transform* trans, bool b, float speed);

}  // namespace presentation
