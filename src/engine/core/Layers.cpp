/*
 * Keeps the layer names in one owned table and answers name, index and mask lookups from it. Table
 * access goes through names(), which throws NoOwnerError unless the part made by parts::layers()
 * is alive.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/EngineParts.h"

namespace engine {
namespace {

std::array<std::string, Layers::count> defaultNames() {
    std::array<std::string, Layers::count> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

struct LayerTable {
    std::array<std::string, Layers::count> names = defaultNames();
};

constinit Owned<LayerTable> owned{"the layer names", "engine::EngineRuntime"};
std::array<std::string, Layers::count>& names() { return owned.current().names; }

bool inRange(int layer) { return layer >= 0 && layer < Layers::count; }

}  // namespace

OwnedPart parts::layers() { return owned.create(); }

int Layers::nameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match layer 3.
    if (name.empty()) return -1;
    // Names may repeat, as setLayerName does not compare them; the lowest index wins.
    for (int i = 0; i < count; ++i)
        if (names()[i] == name) return i;
    return -1;
}

std::string Layers::layerToName(int layer) { return inRange(layer) ? names()[layer] : std::string(); }

bool Layers::isBuiltIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

bool Layers::setLayerName(int layer, std::string name) {
    if (!inRange(layer) || isBuiltIn(layer)) return false;
    names()[layer] = std::move(name);
    return true;
}

int Layers::getMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (auto name : layerNames) {
        int layer = nameToLayer(name);
        // "Water" and "UI" give 1<<4 | 1<<5 = 48. Layer 31 sets the sign bit, so a mask can be
        // negative.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace engine
