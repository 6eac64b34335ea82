#pragma once
// Registers the component types of animation, timelines and effects that content places
// in templates (docs/PACKING.md, "Animation and timeline content").
namespace engine {

void registerAnimationAndEffectTypes();

}  // namespace engine
