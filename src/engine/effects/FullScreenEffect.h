#pragma once
// Full-screen effects: components on a camera's object that take the camera's finished
// image and write the image shown. The camera hands its image to
// FullScreenEffects::apply, which runs the object's enabled effects in component order,
// each one's output the next one's input.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class GameObject;

struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;  // row by row
};

class FullScreenEffect : public Behaviour {
public:
    // `destination` comes sized like `source`; an effect that does nothing copies it.
    virtual void onRenderImage(const FrameImage& source, FrameImage& destination) = 0;
};

class FullScreenEffects {
public:
    // Runs the effects of the camera's object over `image` in place; false when it has none.
    static bool apply(GameObject& cameraObject, FrameImage& image);
};

}  // namespace engine
