#pragma once
// Registers the navigation components that levels place: NavMeshSurface and NavMeshSource.
namespace engine {

void registerNavComponentTypes();

}  // namespace engine
