/*
 * Resolves the layer numbers for displayed models by name, claiming a default number for a name
 * the layer table lacks, and stamps a layer on whole object trees.
 */
#include "presentation/character/ModelLayers.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

namespace presentation {
namespace {

int namedLayer(const char* name, int fallback) {
    int layer = engine::Layers::nameToLayer(name);
    if (layer >= 0) return layer;
    // A fallback layer that already has another name keeps it; the lookup below then finds nothing
    // and the result is negative.
    if (engine::Layers::layerToName(fallback).empty()) engine::Layers::setLayerName(fallback, name);
    return engine::Layers::nameToLayer(name);
}

}  // namespace

int ModelLayers::uiModel() { return namedLayer("UIModel", kUiModelDefault); }
int ModelLayers::trap() { return namedLayer("Trap", kTrapDefault); }

void ModelLayers::setLayerRecursively(engine::GameObject& object, int layer) {
    object.setLayer(layer);
    engine::Transform* transform = object.transform();
    for (int i = 0; i < transform->childCount(); ++i)
        setLayerRecursively(*transform->child(i)->gameObject(), layer);
}

}  // namespace presentation
