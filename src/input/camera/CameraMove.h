#pragma once
// Which camera movements the scripts allow for a virtual camera.
#include <cstdint>

namespace input {

enum class CameraMove : int32_t { ALL = 0, NO_LR = 1, NO_UD = 2, NO_ZOOM = 3, NO = 4 };

}  // namespace input
