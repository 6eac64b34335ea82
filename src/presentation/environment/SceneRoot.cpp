/*
 * Turns a level's authored paths into live references, then uses them to serve the level camera,
 * an object pool and the switch between day, night and dusk. resolveReferences does its work once,
 * on awake or on an earlier call that needs it, and fills the public fields from the authored
 * record. ChangeDayNight picks one set-up, copies its light values and, on weak devices, cuts
 * water and shadows before applying it.
 */
#include "presentation/environment/SceneRoot.h"

#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/rig/VirtualCamera.h"
#include "host/display/ResolutionManager.h"
#include "presentation/environment/GerstnerWavesScript.h"
#include "presentation/environment/ObjectPath.h"
#include "presentation/environment/Water.h"

namespace environment {

// Copies the authored data but none of the resolved references, and leaves resolved_ false, so the
// copy looks its paths up from its own transform instead of sharing this root's objects.
std::shared_ptr<engine::Component> SceneRoot::clone() const {
    auto copy = std::make_shared<SceneRoot>();
    copy->setEnabled(enabled());
    copy->file = file;
    copy->group_off = group_off;
    copy->group_rot = group_rot;
    copy->authored = authored;
    return copy;
}

// Without a transform it returns before setting resolved_, so a later call can still succeed.
// After that the flag stops a second pass, which would append the list records again. A reference
// that is already filled is kept.
void SceneRoot::resolveReferences() {
    if (resolved_ || !transform()) return;
    resolved_ = true;
    const engine::Transform* from = transform();
    auto path = [&](const char* field) {
        auto found = authored.paths.find(field);
        return found == authored.paths.end() ? std::string() : found->second;
    };
    if (!weather_camera_root) weather_camera_root = resolveTransform(from, path("weather_camera_root"));
    if (!main_light) main_light = resolveComponent<engine::Light>(from, path("main_light"));
    if (!vice_Light) vice_Light = resolveComponent<engine::Light>(from, path("vice_Light"));
    if (!night) night = resolveComponent<DayNightSetting>(from, path("night"));
    if (!day) day = resolveComponent<DayNightSetting>(from, path("day"));
    if (!dusk) dusk = resolveComponent<DayNightSetting>(from, path("dusk"));
    if (!mainCamera) mainCamera = resolveComponent<engine::Camera>(from, path("mainCamera"));
    if (!FBVisible) FBVisible = resolveObject(from, path("FBVisible"));
    // The map runs in ascending index order and gaps close up: authored entries 0 and 2 become
    // positions 0 and 1 in the list.
    for (const auto& [index, limit] : authored.cameraLimit)
        cameraLimit.push_back(std::make_shared<input::CameraLimit>(
            resolveComponent<engine::VirtualCamera>(from, limit.camera), resolveTransform(from, limit.center),
            limit.maxRotX, limit.minRotX, limit.minDis, limit.maxDis, static_cast<input::CameraMove>(limit.cameraMove),
            limit.minRotY, limit.maxRotY));
    for (const auto& [index, alpha] : authored.alphaGOs) {
        auto record = std::make_shared<AlphaGO>();
        record->go = resolveObject(from, alpha.go);
        for (const auto& [rangeIndex, range] : alpha.range) {
            auto r = std::make_shared<AlphaRange>();
            r->alphaType = static_cast<AlphaType>(range.alphaType);
            r->max = range.max;
            r->min = range.min;
            r->camera_id = static_cast<uint32_t>(range.camera_id);
            record->range.push_back(r);
        }
        alphaGOs.push_back(record);
    }
    for (const auto& [index, item] : authored.fileItem) fileItem.push_back({item.file, item.group_off, item.group_rot});
    // A node whose path finds no object is dropped, whereas a camera limit keeps its record
    // whatever its paths resolve to.
    for (const auto& [index, node] : authored.nodes)
        if (auto object = resolveObject(from, node)) nodes.push_back(object);
    // The count is a snapshot; later changes to the public list do not alter it.
    cameraLimitCount_ = static_cast<int32_t>(cameraLimit.size());
    for (const auto& setup : {night, day, dusk})
        if (setup) setup->resolveReferences();
}

void SceneRoot::start() {
    if (!nodes.empty()) engine::Log::error("正式地图需删除nodes节点");
}

// Can be asked for before awake, so it resolves first. A camera that has been destroyed is
// reported as null.
std::shared_ptr<engine::Camera> SceneRoot::levelCamera() {
    resolveReferences();
    return mainCamera && !mainCamera->isDestroyed() ? mainCamera : nullptr;
}

// The pool is made on first use and made again if it was destroyed. It hangs inactive under the
// root, which keeps the objects parked in it hidden.
std::shared_ptr<engine::Transform> SceneRoot::GetObjectPool() {
    if (!pool_ || pool_->isDestroyed()) {
        pool_ = engine::GameObject::create("pool");
        pool_->transform()->setParent(transform(), false);
        pool_->setActive(false);
    }
    return std::static_pointer_cast<engine::Transform>(pool_->transform()->shared_from_this());
}

void SceneRoot::AddObjectToPool(const std::shared_ptr<engine::GameObject>& object) {
    auto pool = GetObjectPool();
    if (object && !object->isDestroyed()) object->transform()->setParent(pool.get());
}

// Needs both day and night, while dusk may be missing. The set-ups are all switched off before the
// choice is made, so a number other than 1, 2 or 3 leaves them off.
void SceneRoot::ChangeDayNight(int32_t dayOrNight) {
    resolveReferences();
    if (!day || !night) return;
    for (const auto& setup : {night, dusk, day})
        if (setup && setup->gameObject()) setup->gameObject()->setActive(false);
    std::shared_ptr<DayNightSetting> setup = dayOrNight == 1 ? day : dayOrNight == 2 ? night : dayOrNight == 3 ? dusk : nullptr;
    if (!setup || !setup->gameObject()) return;
    if (vice_Light && setup->viceLight) {
        vice_Light->color = setup->viceLight->color;
        vice_Light->intensity = setup->viceLight->intensity;
    }
    setup->gameObject()->setActive(true);
    engine::Log::info("Run Mem:" + std::to_string(host::ResolutionManager::GetMem()));
    // Comes before ChangeSetting, so that call already finds the waves disabled and the shadows
    // off.
    if (host::ResolutionManager::IsLowPerformance()) fallBackToSimpleWater(*setup);
    setup->ChangeSetting();
}

// The set-up must have a game object, which ChangeDayNight checks first. Nothing in this class
// turns the main light's shadows back on, so they stay off for later set-ups too.
void SceneRoot::fallBackToSimpleWater(DayNightSetting& setup) {
    auto object = setup.gameObject();
    if (auto waves = object->getComponentInChildren<GerstnerWavesScript>(true)) waves->setEnabled(false);
    if (auto water = object->getComponentInChildren<Water>(true)) water->fallBackToSimple();
    if (setup.sunSource) setup.sunSource->shadows = engine::LightShadows::None;
    if (main_light) main_light->shadows = engine::LightShadows::None;
    host::ResolutionManager::setQuality(2);
}

// Each reference is replaced only when the named object is found; otherwise the old one stays.
void SceneRoot::resetLight_Weather() {
    if (auto light = engine::GameObject::find("Directional Light"))
        if (auto component = light->getComponent<engine::Light>()) main_light = component;
    if (auto weather = engine::GameObject::find("Weather"))
        weather_camera_root = std::static_pointer_cast<engine::Transform>(weather->transform()->shared_from_this());
}

}  // namespace environment
