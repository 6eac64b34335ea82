/*
 * Builds the start scene's two camera branches under the Launcher: the persistent main camera, and
 * a second one that renders into its own texture.
 */
#include "input/camera/LauncherCameras.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/rig/RigBrain.h"
#include "input/camera/CameraManager.h"

namespace input {

void addLauncherCameras(engine::GameObject& launcher) {
    // Made as a root, so that the manager's single-instance start keeps it across scene
    // loads, then placed under the Launcher.
    auto main = engine::GameObject::create("Main Camera");
    main->addComponent<engine::Camera>();
    main->addComponent<engine::RigBrain>();
    // Added after the camera and the brain, because CameraManager::awake() looks both up on this
    // object.
    main->addComponent<CameraManager>();
    main->transform()->setParent(launcher.transform(), false);

    auto uiModel = engine::GameObject::create("uiModel");
    uiModel->transform()->setParent(launcher.transform(), false);
    auto uiCameraObject = engine::GameObject::create("UIModelCamera");
    uiCameraObject->transform()->setParent(uiModel->transform(), false);
    auto uiCamera = uiCameraObject->addComponent<engine::Camera>();
    uiCamera->clearFlags = engine::CameraClearFlags::SolidColor;
    // Zero alpha leaves the texture transparent wherever no model is drawn.
    uiCamera->backgroundColor = {0, 0, 0, 0};
    // Nothing else here keeps the texture; it is reached through the camera.
    uiCamera->targetTexture = std::make_shared<engine::RenderTexture>(1024, 1024, 24, engine::TextureFormat::ARGB32,
                                                                      "UIModelTexture");
}

}  // namespace input
