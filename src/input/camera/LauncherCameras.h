#pragma once
// The cameras of the start scene, children of the Launcher's object: "Main Camera" (the
// host's persistent camera, with the rig's brain and the CameraManager) and "uiModel" with
// "UIModelCamera", which draws the 3D models of the user interface into a render texture.
#include "engine/core/GameObject.h"

namespace input {

void addLauncherCameras(engine::GameObject& launcher);

}  // namespace input
