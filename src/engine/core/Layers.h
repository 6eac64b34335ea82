#pragma once
// The 32 object layers. Layers 0, 1, 2, 4 and 5 carry the engine's built-in names; the
// others are unnamed until the project names them.
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int count = 32;

    // The layer's index, or -1 when no layer has that name (names are case-sensitive).
    static int nameToLayer(std::string_view name);
    // The layer's name; "" for an unnamed layer or an index outside 0..31.
    static std::string layerToName(int layer);
    // Names a project layer. Built-in layers keep their names; returns false for them and
    // for indices outside 0..31.
    static bool setLayerName(int layer, std::string name);
    // A mask with the bits of the named layers set; unknown names are skipped.
    static int getMask(std::initializer_list<std::string_view> names);
    static bool isBuiltIn(int layer);
};

}  // namespace engine
