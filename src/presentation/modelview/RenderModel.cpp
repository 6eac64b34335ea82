/*
 * Runs one character view from creation to disposal. create() builds a root far from the origin, a
 * camera and a render texture shown by an image; show() starts the load, and loadComplete() puts
 * the model under the root, dresses it and replays what was asked for meanwhile. `_autoRes` marks
 * the model as arrived: skin calls go to SkinManager once it is set and into `_waitSkinDic`
 * before. The view's id ties its SkinManager entry, its root's name and its place in the world
 * together. Callbacks hold the view weakly, so a load may outlive it.
 */
#include "presentation/modelview/RenderModel.h"

#include "engine/core/Destroy.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/RenderTexturePool.h"
#include "host/scene/SceneManager.h"
#include "presentation/character/LauncherObject.h"
#include "presentation/character/ModelLayers.h"
#include "presentation/character/PartPool.h"
#include "presentation/character/SkinManager.h"
#include "presentation/modelview/ModelViewCommon.h"
#include "resource/loader/AddressableMgr.h"

namespace presentation {
namespace {

// Process-wide, as the views' ids must not repeat within a run.
int32_t lastId = RenderModel::kFirstId;
// Weak, so this variable does not keep the root alive; modelRootsTransform() makes a new one once
// it is gone or destroyed.
std::weak_ptr<engine::GameObject> modelRoots;

int32_t nextId() {
    // Wraps before the counter can overflow: 2147483646 is the highest id given, and the one after
    // it is 1.
    if (lastId >= 2147483646) lastId = 0;
    return ++lastId;
}

engine::Transform* modelRootsTransform() {
    auto roots = modelRoots.lock();
    if (!roots || roots->isDestroyed()) {
        roots = engine::GameObject::create("ModelRoots");
        if (auto* launcher = launcherTransform()) roots->transform()->setParent(launcher, false);
        modelRoots = roots;
    }
    return roots->transform();
}

// Takes over the main camera's settings as a base. construct() then overrides the culling mask,
// clearing and projection, so what lasts is mainly the sorting, viewport rect, clip planes and
// depth.
void copyCameraSettings(const engine::Camera& from, engine::Camera& to) {
    to.backgroundColor = from.backgroundColor;
    to.clearFlags = from.clearFlags;
    to.transparencySortMode = from.transparencySortMode;
    to.transparencySortAxis = from.transparencySortAxis;
    to.rect = from.rect;
    to.orthographic = from.orthographic;
    to.fieldOfView = from.fieldOfView;
    to.orthographicSize = from.orthographicSize;
    to.nearClipPlane = from.nearClipPlane;
    to.farClipPlane = from.farClipPlane;
    to.depth = from.depth;
    to.cullingMask = from.cullingMask;
}

}  // namespace

int RenderModel::uiModelLayer() { return ModelLayers::uiModel(); }
int RenderModel::trap() { return ModelLayers::trap(); }
// The next view gets the id after this one: 41 gives 42, while 2147483646 wraps to 1.
void RenderModel::setLastId(int32_t id) { lastId = id; }

std::shared_ptr<RenderModel> RenderModel::create(std::shared_ptr<engine::ui::UiGraph> gGraph, const glm::vec3& modelPos,
                                                 const glm::vec3& modelRota, const glm::vec3& modelScale,
                                                 const glm::vec3& cameraPos, const glm::vec3& cameraRota,
                                                 int32_t rotatMode) {
    std::shared_ptr<RenderModel> view(new RenderModel());
    view->_gGraph = std::move(gGraph);
    view->_modelPosition = modelPos;
    view->_modelRotation = modelRota;
    view->_modelScale = modelScale;
    view->_cameralPosition = cameraPos;
    view->_cameralRotation = cameraRota;
    view->_rotatMode = rotatMode;
    // Separate from the constructor because it calls weak_from_this(), which yields an empty
    // pointer until a shared_ptr owns the view.
    view->construct();
    return view;
}

// Only drops references. Disposing the handles, returning the render texture to its pool and
// removing the SkinManager entry happen in dispose(), which the owner must call first.
RenderModel::~RenderModel() = default;

void RenderModel::construct() {
    _modelId = nextId();
    // The view owns `itemChilds_`, which stores the callbacks below; a strong pointer in them
    // would form a cycle and keep the view alive for good.
    std::weak_ptr<RenderModel> self = weak_from_this();
    itemChilds_->keepUntilModel = true;
    itemChilds_->model = [self]() -> engine::GameObject* {
        auto view = self.lock();
        return view && view->_skinTarget && !view->_skinTarget->isDestroyed() ? view->_skinTarget.get() : nullptr;
    };
    // True selects scaled game time at speed 1 for each controller under the model, including
    // those an item brought with it.
    itemChilds_->afterAttach = [self] {
        if (auto view = self.lock(); view && view->_skinTarget) SetNotTimeScale(view->_skinTarget->transform(), true, 1);
    };

    _modelRoot = engine::GameObject::create("UIModel_" + std::to_string(_modelId));
    _modelRoot->transform()->setParent(modelRootsTransform(), false);
    // Subtracted as integers, so no float rounding enters before the cast. The first id,
    // 1000000001, gives 1 and a root at x = 100, the next one x = 200; the spacing keeps
    // neighbouring models out of each other's cameras.
    float n = static_cast<float>(_modelId - kFirstId);
    _modelRoot->transform()->setLocalPosition({100.0f * n, 8000.0f, 0.0f});

    auto cameraObject = engine::GameObject::create("ModelCamera");
    _camera = cameraObject->addComponent<engine::Camera>();
    cameraObject->transform()->setParent(_modelRoot->transform(), false);
    if (auto main = host::SceneManager::MainCamera()) copyCameraSettings(*main, *_camera);
    cameraObject->transform()->setLocalEulerAngles(_cameralRotation);
    // One bit per layer, replacing the mask copied from the main camera, so this camera draws
    // these two layers and nothing else of the scene.
    _camera->cullingMask = (1 << trap()) | (1 << uiModelLayer());
    cameraObject->transform()->setLocalPosition(_cameralPosition);
    ModelLayers::setLayerRecursively(*_modelRoot, uiModelLayer());

    // The cast drops fractions, so 199.9 becomes 199 and anything below 1 becomes 0. Without a
    // graph both sizes are 0, which only logs a warning; construction goes on.
    int32_t width = _gGraph ? static_cast<int32_t>(_gGraph->width) : 0;
    int32_t height = _gGraph ? static_cast<int32_t>(_gGraph->height) : 0;
    if (width <= 0 || height <= 0)
        engine::Log::warning("RenderModel " + std::to_string(_modelId) + ": the placeholder is " + std::to_string(width) +
                             " x " + std::to_string(height) + "; the model is not drawn");
    _renderTexture = engine::RenderTexturePool::getTemporary(width, height, 24, engine::TextureFormat::ARGB32);
    _camera->targetTexture = _renderTexture;
    _camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // Alpha 0 leaves the texture transparent where the model does not cover it, so the UI behind
    // shows through.
    _camera->backgroundColor = {0, 0, 0, 0};

    _image = makeModelImage(_renderTexture, _gGraph.get(), nullptr);
    if (_gGraph) _gGraph->setNativeObject(_image);
    _camera->orthographic = true;
    _camera->orthographicSize = 3.5f;
}

void RenderModel::show(const std::string& path, const std::optional<CharacterSkinSystem::PartConfig>& partData) {
    if (_isDisposed) return;
    // A hidden view, or one that already has its model, is only made visible again: `path` and
    // `partData` are ignored. To show a different character, make another view.
    if (_isHide || _autoRes) {
        _modelRoot->setActive(true);
        if (_image) _image->visible = true;
        _isHide = false;
        return;
    }
    _partData = partData;
    std::weak_ptr<RenderModel> self = weak_from_this();
    resource::AddressableMgr::loadAsset(
        {.address = path, .action = [self](const std::shared_ptr<resource::AutoRes>& handle, const std::any&) {
             // The view may be freed while the load runs; nobody else would then release the
             // handle, so it is disposed here.
             if (auto view = self.lock())
                 view->loadComplete(handle);
             else if (handle)
                 handle->Dispose();
         }});
}

// Called for each load that finishes, also after dispose() or after another model has arrived. A
// handle without an object changes nothing in the view.
void RenderModel::loadComplete(const std::shared_ptr<resource::AutoRes>& handle) {
    auto object = partObject(handle);
    if (!object) return;
    if (_isDisposed) {
        handle->Dispose();
        SkinManager::remove(_modelId);
        return;
    }
    if (_autoRes) {
        // A second show() before the first model arrived: the later model replaces the
        // earlier one, whose handle and character are released rather than lost.
        SkinManager::remove(_modelId);
        _autoRes->Dispose();
    }
    // Set before the replay below: changeSkin() and setSkinColor() test it, and without it they
    // would put the waiting entries back into `_waitSkinDic`.
    _autoRes = handle;
    _skinTarget = object;
    object->transform()->setParent(_modelRoot->transform(), false);
    applyPlacement(*object->transform(), _modelPosition, _modelRotation, _modelScale);
    // The layers set in construct() covered only the root and camera; the model arrives with its
    // own and would be missed by the culling mask.
    ModelLayers::setLayerRecursively(*object, uiModelLayer());
    _animator = ModelAnimation::find(*object, true);
    if (_animator) {
        _animator->setApplyRootMotion(true);
        _animatorName = _animator->controllerName();
        // playAni() before the model arrived only stored the name, so it is played now that the
        // controller is known.
        if (!_animatorName.empty() && !_playAniName.empty()) playAni(_playAniName);
    }
    SkinManager::init(_modelId, handle, _partData, true);
    // Moved out first, so the loop walks a map that the calls inside it cannot change.
    // SkinManager::init() comes before it, as the changes apply to the character registered under
    // this id.
    auto waiting = std::move(_waitSkinDic);
    _waitSkinDic.clear();
    for (const auto& [part, data] : waiting) {
        if (!data.newPart.empty()) changeSkin(part, data.newPart);
        // Sent for every waiting entry, so a part that only had changeSkin() called passes on
        // SkinData's default colour and index.
        setSkinColor(part, data.color, data.colorIndex);
    }
    itemChilds_->attachKept();
    // False selects unscaled real time, here at speed 1, so the model keeps animating when game
    // time is slowed or paused.
    SetNotTimeScale(object->transform(), false, 1);
}

// States are named after the controller: "idle" on a controller named "Hero" plays "Hero@idle".
// The name is remembered even when there is no controller yet.
void RenderModel::playAni(const std::string& aniName) {
    _playAniName = aniName;
    if (_animator && _animator->isAlive()) _animator->play(_animatorName + "@" + aniName);
}

// Finds or creates the part's entry, so a skin and a colour asked for separately end up in one.
// Repeated calls overwrite, and the last value wins.
SkinData& RenderModel::waiting(const std::string& part) {
    auto it = _waitSkinDic.find(part);
    if (it == _waitSkinDic.end()) it = _waitSkinDic.emplace(part, SkinData{}).first;
    return it->second;
}

void RenderModel::changeSkin(const std::string& part, const std::string& newPath) {
    if (_autoRes)
        SkinManager::changeSkin(_modelId, part, newPath, 1, true);
    else
        waiting(part).newPart = newPath;
}

void RenderModel::setSkinColor(const std::string& part, const engine::Color& color, int32_t index) {
    if (_autoRes) {
        SkinManager::setSkinColor(_modelId, part, color, index);
        return;
    }
    SkinData& data = waiting(part);
    data.color = color;
    data.colorIndex = index;
}

// Before the model arrives this leaves the entry's index as it was, so an index given earlier
// still applies.
void RenderModel::setSkinColor(const std::string& part, const engine::Color& color) {
    if (_autoRes)
        SkinManager::setSkinColor(_modelId, part, color);
    else
        waiting(part).color = color;
}

void RenderModel::removeSkin(const std::string& part) { SkinManager::removeSkin(_modelId, part); }

// Remembers the last bone found and searches again when the name differs or the bone is gone.
// ShowHideWeapon() works on this remembered bone, so a lookup must come before it.
engine::Transform* RenderModel::GetWeaponBone(const std::string& boneName) {
    if (!_skinTarget || _skinTarget->isDestroyed()) return nullptr;
    auto cached = weaponBone.lock();
    if (!cached || cached->isDestroyed() || cached->name() != boneName) {
        engine::Transform* found = _skinTarget->transform()->find(boneName);
        weaponBone = found ? std::static_pointer_cast<engine::Transform>(found->shared_from_this())
                           : std::weak_ptr<engine::Transform>();
        return found;
    }
    return cached.get();
}

bool RenderModel::IsWeaponSame(const std::string& weaponName) const {
    auto object = partObject(weaponAuto);
    return object && object->name() == weaponName;
}

// Takes over the handle, which is disposed on the next change or in dispose(); null just drops the
// current weapon. Attaching the object to a bone is left to the caller.
void RenderModel::UpdateWeapon(const std::shared_ptr<resource::AutoRes>& autoRes) {
    // Without this check, passing the current handle again would dispose the weapon being kept.
    if (weaponAuto == autoRes) return;
    if (weaponAuto) {
        if (auto object = partObject(weaponAuto)) object->setActive(false);
        weaponAuto->Dispose();
    }
    weaponAuto = autoRes;
}

// The result tells whether a weapon handle is held, not whether anything was switched: it is true
// even with no remembered bone or no child on it. Only the bone's first child is toggled.
bool RenderModel::ShowHideWeapon(bool isShow) {
    if (!weaponAuto) return false;
    auto bone = weaponBone.lock();
    if (bone && !bone->isDestroyed() && bone->childCount() > 0) bone->child(0)->gameObject()->setActive(isShow);
    return true;
}

void RenderModel::SetUIEffect() {
    if (_image) _image->blendMode = engine::ui::BlendMode::PremultipliedAlpha;
}

void RenderModel::setItemChild(const std::string& path, const std::string& partPos, const glm::vec3& localPos,
                               const glm::vec3& localRot, const glm::vec3& localScale, int32_t rotatMode,
                               std::function<void()> callback) {
    _rotatMode = rotatMode;
    itemChilds_->set(path, partPos, localPos, localRot, localScale, std::move(callback));
}

// Item children are cleared, but the model, its handle and the render texture stay, so show() can
// bring the view back without loading.
void RenderModel::hide() {
    clearItemChild();
    _isHide = true;
    if (_image) _image->visible = false;
    if (_modelRoot && !_modelRoot->isDestroyed()) _modelRoot->setActive(false);
}

void RenderModel::dispose() {
    if (_isDisposed) return;
    disposeItemChild();
    // Makes repeated calls harmless and tells loadComplete() to release a model that arrives
    // later.
    _isDisposed = true;
    weaponBone.reset();
    if (_autoRes) _autoRes->Dispose();
    _autoRes.reset();
    if (weaponAuto) weaponAuto->Dispose();
    weaponAuto.reset();
    // The image lets go of the texture before it returns to the pool, where another view may be
    // given it.
    if (_image) _image->dispose();
    _image.reset();
    engine::RenderTexturePool::releaseTemporary(_renderTexture);
    _renderTexture.reset();
    _gGraph.reset();
    _camera.reset();
    if (_modelRoot && !_modelRoot->isDestroyed()) engine::destroy(_modelRoot);
    _modelRoot.reset();
    _skinTarget.reset();
    _waitSkinDic.clear();
    SkinManager::remove(_modelId);
}

}  // namespace presentation
