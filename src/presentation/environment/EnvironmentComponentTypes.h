#pragma once
// The scene environment's components that levels carry (SceneRoot, DayNightSetting, water,
// shader helpers) and the camera drag component, with their authored properties
// (docs/PACKING.md). Called once at set-up by the host's composition.
namespace environment {

void registerEnvironmentComponentTypes();

}  // namespace environment
