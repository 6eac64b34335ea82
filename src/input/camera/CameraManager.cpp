/*
 * Holds the main camera and rig brain in static weak pointers, so neither is kept alive by being
 * known here.
 */
#include "input/camera/CameraManager.h"

namespace input {

namespace {
template <class T>
std::shared_ptr<T> live(const std::weak_ptr<T>& slot) {
    // Others may still hold a destroyed object, so a successful lock is not enough.
    auto value = slot.lock();
    return value && !value->isDestroyed() ? value : nullptr;
}
}  // namespace

std::shared_ptr<engine::Camera> CameraManager::mainCamera() { return live(_mainCamera); }
void CameraManager::setMainCamera(const std::shared_ptr<engine::Camera>& camera) { _mainCamera = camera; }
std::shared_ptr<engine::RigBrain> CameraManager::rigBrain() { return live(_rigBrain); }

void CameraManager::awake() {
    _mainCamera = getComponent<engine::Camera>();
    _rigBrain = getComponent<engine::RigBrain>();
    SingletonComponent::awake();
}

}  // namespace input
