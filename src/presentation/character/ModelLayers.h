#pragma once
// The object layers of models shown in the user interface: "UIModel" (the models and their
// cameras) and "Trap". Content names them in the project's layer table; when it has not,
// they are named here, at 9 and 10, the first time they are asked for.
#include <cstdint>

namespace engine {
class GameObject;
}

namespace presentation {

class ModelLayers {
public:
    static constexpr int kUiModelDefault = 9;
    static constexpr int kTrapDefault = 10;

    static int uiModel();
    static int trap();
    // Gives `object` and all its descendants the layer.
    static void setLayerRecursively(engine::GameObject& object, int layer);
};

}  // namespace presentation
