#pragma once
// The engine's own components that content places (cameras, lights, meshes and renderers,
// colliders, the level's render settings, the camera rig), with their authored properties.
// docs/PACKING.md lists them. Called once at set-up by the host's composition.
namespace engine {

void registerRenderComponentTypes();

}  // namespace engine
