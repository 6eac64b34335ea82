#pragma once
// Builds game objects from a checked tree record (RecordCodec): names, active flags,
// layers, local placement and the components of ComponentTypes with their properties.
// Component types or properties the registry does not know are skipped with a warning, so
// content made for a newer host still loads.
#include <memory>

#include "engine/bundle/Records.h"

namespace engine {

class GameObject;

// A template: a detached root in no scene, never active, never called by the frame loop.
std::shared_ptr<GameObject> buildTemplateObjects(const ObjectTreeRecord& tree);
// A scene's objects: roots made with GameObject::create, so during a scene load they land
// in the scene being built and wake once it is complete.
void buildSceneObjects(const ObjectTreeRecord& tree);

}  // namespace engine
